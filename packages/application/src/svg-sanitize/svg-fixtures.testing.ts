/** Files as vector editors and hand-written pages leave them, named after what they show. */
export const SVG_FIXTURES: Readonly<Record<string, string>> = {
  "editor-export-with-namespaces.svg": `<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!-- drawn in a vector editor -->
<svg xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:svg="http://www.w3.org/2000/svg"
   xmlns="http://www.w3.org/2000/svg" xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="210mm" height="297mm"
   viewBox="0 0 210 297" version="1.1" sodipodi:docname="card.svg">
  <sodipodi:namedview id="base" pagecolor="#ffffff" inkscape:zoom="0.35"/>
  <metadata><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><dc:title>x</dc:title></rdf:RDF></metadata>
  <g inkscape:label="Layer 1" inkscape:groupmode="layer" id="layer1">
    <path style="fill:#c9a27a;stroke:none" d="M 10,10 H 200 V 287 H 10 Z" id="rect1" inkscape:connector-curvature="0"/>
    <text xml:space="preserve" x="20" y="40" style="font-family:'Cormorant Garamond';font-size:12px">Mãi bên nhau &amp; mãi mãi</text>
  </g>
</svg>
`,
  "gradients-uses-and-links.svg": `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 50">
  <defs>
    <linearGradient id="g" x1="0" x2="1"><stop offset="0" stop-color="#F7E6E2"/><stop offset="1" stop-color="#B5463E"/></linearGradient>
    <symbol id="s" viewBox="0 0 10 10"><circle cx="5" cy="5" r="4" fill="url(#g)"/></symbol>
    <filter id="f"><feGaussianBlur stdDeviation="1"/><feImage href="https://x.example/a.png"/></filter>
  </defs>
  <a xlink:href="https://x.example/"><use xlink:href="#s" x="10" y="10" width="20" height="20" filter="url(#f)"/></a>
  <use href="#s" x="50" width="20" height="20" onclick="steal()"/>
  <image width="4" height="4" xlink:href="data:image/gif;base64,
    R0lGODlhAQABAAAAACw=" />
  <animate attributeName="x" to="5"/>
</svg>
`,
  "style-sheet-with-imports.svg": `<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">
  <style><![CDATA[
    @import "https://x.example/a.css";
    @import url(https://x.example/b.css);
    .leaf > path { fill: url( "https://x.example/p.svg#x" ); stroke: url(#local) }
    .dot { background: url(data:image/png;base64,AAAA) }
  ]]></style>
  <g class="leaf"><path d="M0 0L10 10" style="stroke:url(http://x.example/s)"/></g>
  <rect class="dot" width="4" height="4" style="fill: #fff; stroke:&#10;#000"/>
</svg>
`,
  "text-with-entities-and-tabs.svg": `<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in"><title>Thiệp "cưới" &lt;2026&gt;</title><desc>	tab	</desc><text x="1" y="2" data-note="a&#9;b&#10;c&#13;d &quot;q&quot; &lt;&gt; &amp;">A &lt; B &gt; C &amp; D</text><text> </text></svg>
`,
};
