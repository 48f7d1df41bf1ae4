/** The short text under an icon in large-text mode: "Hoàn tác (Ctrl + Z)" gives "Hoàn tác". */
export function shortLabel(label: string): string {
  const head = label.split(/\s*[:(,.] /)[0] ?? "";
  const short = head.replace(/\s*\(.*$/s, "").trim();
  return short === "" ? label : short;
}
