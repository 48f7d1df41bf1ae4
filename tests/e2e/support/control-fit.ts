import type { Page } from "playwright-core";

/**
 * The page's area in the program's window: at the smallest size the window allows, and at its default size before and
 * after the window gives it its full height.
 */
export const WINDOW_PAGE_SIZES: readonly { readonly width: number; readonly height: number }[] = [
  { width: 1024, height: 680 },
  { width: 1440, height: 844 },
  { width: 1440, height: 900 },
];

/** What `atWindowSizes` finds for a page whose controls all fit. */
export const NO_MISFITS: Readonly<Record<string, readonly string[]>> = Object.fromEntries(
  WINDOW_PAGE_SIZES.map(({ width, height }) => [`${width} × ${height}`, []]),
);

/**
 * A page that fills the window, for `controlMisfits`: the page itself never scrolls (its columns scroll inside
 * themselves), and what is named here stands in it as given.
 */
export interface WindowFrame {
  /**
   * Elements that show whole where they are: in the window and in whatever clips them, their content not cut off by
   * themselves, and nothing else painted over them (the menu bar, a label, a line of text beside the next tool).
   */
  readonly whole: readonly string[];
  /**
   * Pairs of elements that do not overlap, each as it is drawn, its text included where that runs out of its box: a
   * label and what it labels. A selector paired with itself keeps each of its elements off the others: labels side by
   * side, notes in a stack.
   */
  readonly apart: readonly (readonly [string, string])[];
  /**
   * Stacks of notes, each as `[stack, count]`: the stack shows at least one of its notes, and every note it shows has
   * its title whole (in the window, in the stack's view and in the note's own, nothing painted over it); the notes it
   * keeps out of view (scrolled out of the stack's view, or folded away: not laid out at all) are as many as its
   * `count` tells ("+2"), none when no count shows or the count tells no number (the list opened, "Thu gọn"). Opened
   * (the count expanded), the list may scroll: a note wholly out of its view is in reach, one cut at its edge is not.
   * A box in the stack that scrolls one note alone (a part held short of its height) is that note's own view.
   */
  readonly stacks?: readonly (readonly [string, string])[];
}

/** The controls inside `roots` that do not fit (`controlMisfits`) at each of the window's page sizes. */
export const misfitsAtWindowSizes = (page: Page, roots: string, frame?: WindowFrame) =>
  atWindowSizes(page, () => controlMisfits(page, roots, frame));

/**
 * Runs `check` with the page at each of the window's page sizes, keyed "1440 × 844" and so on, and gives the page its
 * own size back afterwards.
 */
export async function atWindowSizes<T>(page: Page, check: () => Promise<T>): Promise<Record<string, T>> {
  const own = page.viewportSize();
  const found: Record<string, T> = {};
  try {
    for (const size of WINDOW_PAGE_SIZES) {
      await page.setViewportSize(size);
      // Two frames: the resize's layout and whatever the page's observers changed after it.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      found[`${size.width} × ${size.height}`] = await check();
    }
  } finally {
    if (own) await page.setViewportSize(own);
    else {
      // A window's page has no size of its own to set back: the window's size comes back when the override goes.
      const devtools = await page.context().newCDPSession(page);
      await devtools.send("Emulation.clearDeviceMetricsOverride");
      await devtools.detach();
    }
  }
  return found;
}

/**
 * The controls inside `roots` (a selector; every match is looked at) that a user cannot read or reach as they are laid
 * out now, each as `role "name": fault`. A control fails when
 * - its box lies outside what a scroll container around it can show: beyond its sides, or, for a container that does
 *   not scroll that way or a popup list opened inside it, beyond its visible part;
 * - another element is on top of part of it where it shows;
 * - it is a button whose label, or a field's caption, breaks over lines, or a button whose text runs out of its box;
 * - a field's placeholder does not show whole in it, the unit after a field sits on another line, or a check box or
 *   radio button sits on another line than its label.
 * With a `frame`, the page's own faults in the window come first, as `frame: fault`.
 * Controls hidden on purpose (not rendered, or the one-pixel boxes of screen-reader text) are left out. A list opened
 * over the page, or a note floating over it, covers what lies beneath on purpose; anywhere in the page such a note
 * fails, in each of the page's themes, when what lies beneath it shows through (`note "title": fault`): when neither
 * it nor a box around it up to the one that floats has an opaque background, or when it is faded.
 */
export async function controlMisfits(page: Page, roots: string, frame?: WindowFrame): Promise<string[]> {
  // Measured at rest: a box still fading or sliding in is not what the user reads. Endless animations (spinners) are
  // left running, and one that never ends its run holds the measure no longer than a while.
  await page.evaluate(() =>
    Promise.race([
      Promise.all(
        document
          .getAnimations()
          .filter((animation) => animation.effect?.getComputedTiming().endTime !== Infinity)
          .map((animation) => animation.finished.catch(() => undefined)),
      ),
      new Promise((done) => setTimeout(done, 10_000)),
    ]),
  );
  return page.evaluate(measure, { roots, frame: frame ?? null });
}

/** Runs in the page: it may use nothing from outside its own body. */
const measure = ({ roots, frame }: { roots: string; frame: WindowFrame | null }): string[] => {
  const CONTROLS = [
    "button",
    "a[href]",
    'input:not([type="hidden"])',
    "select",
    "textarea",
    "summary",
    '[role="button"]',
    '[role="option"]',
    '[role="listbox"]',
    '[role="menuitem"]',
    '[role="tab"]',
    '[role="radio"]',
    '[role="switch"]',
  ].join(", ");
  const BUTTONS = 'button, [role="button"], a.btn, a.ib';
  const FIELDS = 'input:not([type="checkbox"]):not([type="radio"]):not([type="range"]), select, textarea';
  const POPUPS = '[role="listbox"], [role="menu"]';
  const NOTES = '[role="alert"], [role="status"], [role="note"], .error-note';
  const THEMES = ["dark", "light"];
  const CHOICES = 'input[type="checkbox"], input[type="radio"]';
  const ROLES: Record<string, string> = {
    BUTTON: "button",
    A: "link",
    SELECT: "select",
    TEXTAREA: "textbox",
    SUMMARY: "summary",
  };
  const SLACK = 1;

  const words = (text: string | null | undefined) => (text ?? "").replace(/\s+/g, " ").trim();
  const nameOf = (element: Element): string => {
    const field = element as HTMLInputElement;
    const labelled = element.getAttribute("aria-labelledby");
    const name =
      words(element.getAttribute("aria-label")) ||
      words(labelled ? document.getElementById(labelled)?.textContent : "") ||
      words([...(field.labels ?? [])].map((label) => label.textContent).join(" ")) ||
      words(element.textContent) ||
      words(field.placeholder) ||
      words(element.getAttribute("title")) ||
      `.${[...element.classList].join(".")}`;
    const role =
      element.getAttribute("role") ??
      ROLES[element.tagName] ??
      (element.tagName === "INPUT" ? `input ${field.type}` : element.tagName.toLowerCase());
    return `${role} "${name.length > 60 ? `${name.slice(0, 59)}…` : name}"`;
  };
  const shown = (element: Element) => {
    const box = element.getBoundingClientRect();
    return box.width > SLACK && box.height > SLACK && element.checkVisibility({ visibilityProperty: true });
  };
  interface Box {
    left: number;
    top: number;
    right: number;
    bottom: number;
  }
  const clientBox = (element: Element): Box => {
    const box = element.getBoundingClientRect();
    const left = box.left + element.clientLeft;
    const top = box.top + element.clientTop;
    return { left, top, right: left + element.clientWidth, bottom: top + element.clientHeight };
  };
  /** The elements that clip `element`, nearest first: those whose overflow is not visible, on its containing chain. */
  const clippers = (element: Element) => {
    const found: Element[] = [];
    let position = getComputedStyle(element).position;
    for (let at = element.parentElement; at && position !== "fixed"; at = at.parentElement) {
      const style = getComputedStyle(at);
      const contains = position !== "absolute" || style.position !== "static" || style.transform !== "none";
      if (!contains) continue;
      if (at !== document.documentElement && (style.overflowX !== "visible" || style.overflowY !== "visible"))
        found.push(at);
      position = style.position;
    }
    return found;
  };
  /** An absolutely placed list opened over the others, which must show whole where it opens. */
  const popupOf = (element: Element) => {
    const popup = element.closest(POPUPS);
    if (!popup) return null;
    for (let at: Element | null = popup; at; at = at.parentElement) {
      const position = getComputedStyle(at).position;
      if (position === "absolute" || position === "fixed") return popup;
      if (getComputedStyle(at).overflowY !== "visible" && at !== popup) return null;
    }
    return null;
  };
  /** The box around `element` (or itself) that floats over the page, placed absolutely or fixed. */
  const floatingBox = (element: Element) => {
    for (let at: Element | null = element; at; at = at.parentElement) {
      const position = getComputedStyle(at).position;
      if (position === "absolute" || position === "fixed") return at;
    }
    return null;
  };
  /** A positioned box holding a list opened over the page or a note: what it covers, it covers on purpose. */
  const inPopup = (element: Element) => {
    for (let at: Element | null = element; at; at = at.parentElement) {
      const position = getComputedStyle(at).position;
      if ((position === "absolute" || position === "fixed") && (at.matches(POPUPS) || at.querySelector(POPUPS)))
        return true;
    }
    const note = element.closest(NOTES);
    return note !== null && floatingBox(note) !== null;
  };
  /** The alpha of a computed colour: "rgba(r, g, b, a)", "color(srgb r g b / a)", "transparent" or opaque. */
  const alphaOf = (color: string) => {
    if (color === "transparent") return 0;
    const slashed = /\/\s*([\d.]+)(%?)\s*\)$/.exec(color);
    if (slashed) return Number(slashed[1]) / (slashed[2] ? 100 : 1);
    const rgba = /^rgba\([^,]+,[^,]+,[^,]+,\s*([\d.]+)\)$/.exec(color);
    return rgba ? Number(rgba[1]) : 1;
  };
  /**
   * How many lines the label of `element` takes: the most any run of its text takes that flows in the element's own
   * line, not in a block of its own (a card's title and description are stacked on purpose).
   */
  const mostLines = (element: Element) => {
    let most = 0;
    const flowsInline = (node: Node) => {
      for (let at = node.parentElement; at && at !== element; at = at.parentElement)
        if (!getComputedStyle(at).display.startsWith("inline")) return false;
      return true;
    };
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (words(node.textContent) === "" || !flowsInline(node)) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      const tops: number[] = [];
      for (const line of range.getClientRects()) {
        if (line.width > 0 && !tops.some((top) => Math.abs(top - line.top) < line.height / 2)) tops.push(line.top);
      }
      most = Math.max(most, tops.length);
    }
    return most;
  };
  /** Whether the field's placeholder, set in its font (and wrapped, in a text area), shows whole in its content box. */
  const placeholderFits = (field: HTMLInputElement | HTMLTextAreaElement) => {
    const style = getComputedStyle(field);
    const shape = getComputedStyle(field, "::placeholder");
    const probe = document.createElement("div");
    const wraps = field.tagName === "TEXTAREA";
    Object.assign(probe.style, {
      position: "absolute",
      visibility: "hidden",
      boxSizing: "content-box",
      width: wraps ? `${field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)}px` : "auto",
      fontFamily: shape.fontFamily,
      fontSize: shape.fontSize,
      fontStyle: shape.fontStyle,
      fontWeight: shape.fontWeight,
      letterSpacing: shape.letterSpacing,
      lineHeight: style.lineHeight,
      whiteSpace: wraps ? "pre-wrap" : "pre",
      overflowWrap: "break-word",
    });
    probe.textContent = field.placeholder;
    document.body.append(probe);
    const needs = probe.getBoundingClientRect();
    probe.remove();
    const room = {
      width: field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      height: field.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
    };
    return wraps
      ? {
          fits: needs.height <= room.height + SLACK,
          needs: `${Math.ceil(needs.height)} px of ${Math.floor(room.height)} in height`,
        }
      : { fits: needs.width <= room.width + SLACK, needs: `${Math.ceil(needs.width)} px of ${Math.floor(room.width)}` };
  };

  const faults = new Map<Element, string[]>();
  const fault = (element: Element, text: string) => {
    const list = faults.get(element) ?? [];
    if (!list.includes(text)) list.push(text);
    faults.set(element, list);
  };

  const viewport = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
  const framed: string[] = [];
  if (frame) {
    const page = document.documentElement;
    if (page.scrollHeight > window.innerHeight)
      framed.push(`frame: the page scrolls, ${page.scrollHeight} px tall in a window ${window.innerHeight} px high`);
    if (page.scrollWidth > page.clientWidth)
      framed.push(`frame: the page scrolls sideways, ${page.scrollWidth} px wide in ${page.clientWidth} px`);
    const called = (selector: string, element: Element) => {
      const text = words(element.textContent);
      return text ? `${selector} "${text.length > 30 ? `${text.slice(0, 29)}…` : text}"` : selector;
    };
    /** The part of `box` that shows of `element`: in the window and in whatever clips it. */
    const showing = (element: Element, box: Box): Box =>
      [viewport, ...clippers(element).map(clientBox)].reduce(
        (part, inner) => ({
          left: Math.max(part.left, inner.left),
          top: Math.max(part.top, inner.top),
          right: Math.min(part.right, inner.right),
          bottom: Math.min(part.bottom, inner.bottom),
        }),
        box,
      );
    /**
     * The box of the text inside `element` that can show: each line cut to the boxes that clip it up to the element
     * itself (a note held short of its height scrolls the rest of its text inside it); null without any.
     */
    const textBox = (element: Element): Box | null => {
      let found: Box | null = null;
      const range = document.createRange();
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (words(node.textContent) === "") continue;
        const cuts: Box[] = [];
        for (let at = node.parentElement; at; at = at === element ? null : at.parentElement) {
          const style = getComputedStyle(at);
          if (style.overflowX !== "visible" || style.overflowY !== "visible") cuts.push(clientBox(at));
        }
        range.selectNodeContents(node);
        for (const line of range.getClientRects()) {
          if (line.width === 0 && line.height === 0) continue;
          const part = cuts.reduce(
            (kept, cut) => ({
              left: Math.max(kept.left, cut.left),
              top: Math.max(kept.top, cut.top),
              right: Math.min(kept.right, cut.right),
              bottom: Math.min(kept.bottom, cut.bottom),
            }),
            { left: line.left, top: line.top, right: line.right, bottom: line.bottom },
          );
          if (part.right <= part.left || part.bottom <= part.top) continue;
          found = found
            ? {
                left: Math.min(found.left, part.left),
                top: Math.min(found.top, part.top),
                right: Math.max(found.right, part.right),
                bottom: Math.max(found.bottom, part.bottom),
              }
            : part;
        }
      }
      return found;
    };
    /**
     * What an element draws: its text, for a bare run of text (a label with neither background nor border, whose box
     * may be wider than its words or narrower than them); else its box, and its text where that runs out of the box.
     * Only what shows of it counts (a note scrolled out of its stack's view, a spread zoomed past its stage's sides).
     */
    const drawn = (element: Element) => {
      const box = element.getBoundingClientRect();
      const text = textBox(element);
      if (!text) return showing(element, box);
      const style = getComputedStyle(element);
      const bare =
        element.childElementCount === 0 &&
        alphaOf(style.backgroundColor) === 0 &&
        ["top", "right", "bottom", "left"].every(
          (side) => parseFloat(style.getPropertyValue(`border-${side}-width`)) === 0,
        );
      if (bare) return showing(element, text);
      return showing(element, {
        left: Math.min(box.left, text.left),
        top: Math.min(box.top, text.top),
        right: Math.max(box.right, text.right),
        bottom: Math.max(box.bottom, text.bottom),
      });
    };
    /** Whether `element` itself paints at the point: a background, an image or drawing, or its own text. */
    const paintsAt = (element: Element, x: number, y: number) => {
      const style = getComputedStyle(element);
      if (alphaOf(style.backgroundColor) > 0 || style.backgroundImage !== "none") return true;
      if (element instanceof SVGElement || element.matches("img, canvas, video, iframe, input, textarea, select"))
        return true;
      const range = document.createRange();
      return [...element.childNodes].some((node) => {
        if (node.nodeType !== Node.TEXT_NODE || words(node.textContent) === "") return false;
        range.selectNodeContents(node);
        return [...range.getClientRects()].some(
          (line) => x >= line.left && x <= line.right && y >= line.top && y <= line.bottom,
        );
      });
    };
    /**
     * Another element that paints over part of what `element` draws, looked for along its rows every few pixels: a
     * run of text that slides under the next control loses a character or two. Hit-testing sees the element even
     * where it lets the pointer through (a legend, a label). `part` narrows the look to a part of it (a title's line).
     */
    const coveredBy = (element: HTMLElement, part: Box = drawn(element)) => {
      const { left, top, right, bottom } = part;
      const pointer = element.style.getPropertyValue("pointer-events");
      element.style.setProperty("pointer-events", "auto");
      try {
        for (const fy of [0.25, 0.5, 0.75]) {
          const y = top + (bottom - top) * fy;
          for (let x = left + SLACK; x <= right - SLACK; x += 4) {
            for (const hit of document.elementsFromPoint(x, y)) {
              if (element.contains(hit) || hit.contains(element)) break;
              if (paintsAt(hit, x, y)) return hit;
            }
          }
        }
        return null;
      } finally {
        element.style.setProperty("pointer-events", pointer);
      }
    };
    for (const selector of frame.whole) {
      const found = [...document.querySelectorAll(selector)].filter((element) => shown(element));
      if (found.length === 0) framed.push(`frame: ${selector} is not shown`);
      for (const element of found) {
        const box = element.getBoundingClientRect();
        const cut = [viewport, ...clippers(element).map(clientBox)].some(
          (inner) =>
            box.left < inner.left - SLACK ||
            box.top < inner.top - SLACK ||
            box.right > inner.right + SLACK ||
            box.bottom > inner.bottom + SLACK,
        );
        if (cut) framed.push(`frame: ${selector} does not show whole`);
        const style = getComputedStyle(element);
        const clips = style.overflowX !== "visible" || style.overflowY !== "visible";
        if (
          clips &&
          (element.scrollWidth > element.clientWidth + SLACK || element.scrollHeight > element.clientHeight + SLACK)
        )
          framed.push(`frame: ${called(selector, element)} cuts off its own content`);
        const over = coveredBy(element as HTMLElement);
        if (over)
          framed.push(`frame: ${called(selector, element)} lies under ${nameOf(over.closest(CONTROLS) ?? over)}`);
      }
    }
    for (const [one, other] of frame.apart) {
      const others = [...document.querySelectorAll(other)];
      for (const [at, a] of [...document.querySelectorAll(one)].entries()) {
        // Each pair once when a selector is paired with itself.
        for (const b of one === other ? others.slice(at + 1) : others) {
          const [p, q] = [drawn(a), drawn(b)];
          const across = Math.min(p.right, q.right) - Math.max(p.left, q.left);
          const down = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
          if (shown(a) && shown(b) && across > SLACK && down > SLACK)
            framed.push(`frame: ${called(one, a)} lies over ${called(other, b)} by ${Math.round(down)} px`);
        }
      }
    }
    /** Whether `box` of `element` shows whole: in the window and in whatever clips the element. */
    const showsWhole = (element: Element, box: Box) => {
      const part = showing(element, box);
      return (
        part.left <= box.left + SLACK &&
        part.top <= box.top + SLACK &&
        part.right >= box.right - SLACK &&
        part.bottom >= box.bottom - SLACK
      );
    };
    /** The lines of a note's title: the element that names it, else its error title, else its first run of text. */
    const titleLines = (note: Element) => {
      const labelled = note.getAttribute("aria-labelledby");
      const named = labelled ? document.getElementById(labelled) : null;
      let title: Node | null = named && note.contains(named) ? named : note.querySelector(".error-note-title");
      if (!title) {
        const walker = document.createTreeWalker(note, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node && !title; node = walker.nextNode())
          if (words(node.textContent) !== "" && node.parentElement && shown(node.parentElement)) title = node;
      }
      if (!title) return [];
      const range = document.createRange();
      range.selectNodeContents(title);
      return [...range.getClientRects()].filter((line) => line.width > 0 && line.height > 0);
    };
    /** The part of `box` inside every one of `boxes`. */
    const within = (box: Box, boxes: readonly Box[]): Box =>
      boxes.reduce(
        (kept, inner) => ({
          left: Math.max(kept.left, inner.left),
          top: Math.max(kept.top, inner.top),
          right: Math.min(kept.right, inner.right),
          bottom: Math.min(kept.bottom, inner.bottom),
        }),
        box,
      );
    for (const [selector, count] of frame.stacks ?? []) {
      for (const stack of document.querySelectorAll(selector)) {
        const counter = [...stack.querySelectorAll(count)].find(
          (element) => shown(element) && showsWhole(element, element.getBoundingClientRect()),
        );
        const told = counter ? /\+\s*(\d+)/.exec(words(counter.textContent)) : null;
        const expanded = counter?.getAttribute("aria-expanded") === "true";
        const held = [...stack.querySelectorAll(NOTES)];
        const outer = held.filter((note) => !held.some((other) => other !== note && other.contains(note)));
        let away = 0;
        let seen = 0;
        for (const note of outer) {
          // A note that is not laid out at all is folded away; screen-reader text is hidden on purpose.
          if (!note.checkVisibility({ visibilityProperty: true })) {
            away++;
            continue;
          }
          if (!shown(note)) continue;
          // What shows of it in the stack's view: a box that scrolls it and no other note shown (a part of the stack
          // held short of its height) is its own view, like a note's that scrolls its own content, and the part of
          // it that shows there is what must show whole in the stack's.
          const views: Box[] = [viewport];
          const ownViews: Box[] = [];
          for (const clipper of clippers(note)) {
            const alone =
              stack.contains(clipper) &&
              !outer.some((other) => other !== note && shown(other) && clipper.contains(other));
            (alone ? ownViews : views).push(clientBox(clipper));
          }
          const box = within(note.getBoundingClientRect(), ownViews);
          const part = within(box, views);
          if (expanded && (part.right <= part.left || part.bottom <= part.top)) continue;
          const whole =
            part.left <= box.left + SLACK &&
            part.top <= box.top + SLACK &&
            part.right >= box.right - SLACK &&
            part.bottom >= box.bottom - SLACK;
          if (whole) seen++;
          else away++;
          // A note that scrolls its own content keeps its title in its view too.
          const style = getComputedStyle(note);
          const own = style.overflowX !== "visible" || style.overflowY !== "visible" ? clientBox(note) : null;
          const inOwn = (line: Box) =>
            !own ||
            (line.left >= own.left - SLACK &&
              line.top >= own.top - SLACK &&
              line.right <= own.right + SLACK &&
              line.bottom <= own.bottom + SLACK);
          const lines = titleLines(note);
          if (lines.some((line) => !showsWhole(note, line) || !inOwn(line) || coveredBy(note as HTMLElement, line)))
            framed.push(`frame: ${called(selector, note)} shows its title cut`);
        }
        const tells = told ? Number(told[1]) : 0;
        if (away !== tells)
          framed.push(
            `frame: ${selector} keeps ${away} notes out of view, its count ${counter ? `"${words(counter.textContent)}"` : "not shown"}`,
          );
        if (held.length > 0 && seen === 0 && away > 0) framed.push(`frame: ${selector} shows none of its notes`);
      }
    }
  }

  const controls = new Set<Element>();
  for (const root of document.querySelectorAll(roots))
    for (const control of root.querySelectorAll(CONTROLS)) if (shown(control)) controls.add(control);
  if (controls.size === 0) return [...framed, `nothing to measure in ${roots}`];

  for (const control of controls) {
    const box = control.getBoundingClientRect();
    const popup = popupOf(control);
    let visible = { ...viewport };

    if (box.left < -SLACK || box.right > document.documentElement.clientWidth + SLACK)
      fault(control, "lies beyond the side of the window");
    // Beyond the nearest container that scrolls up and down, the control's height is that container's concern.
    let scrolledInto = false;
    let cutAtSide = false;
    for (const clipper of clippers(control)) {
      const inner = clientBox(clipper);
      const style = getComputedStyle(clipper);
      const where = nameOf(clipper).replace(/^[^"]*"(.*)"$/, "$1");
      if ((box.left < inner.left - SLACK || box.right > inner.right + SLACK) && !cutAtSide) {
        fault(control, `is cut off at the side of ${where}`);
        cutAtSide = true;
      }
      if (!scrolledInto) {
        const scrolls = style.overflowY === "auto" || style.overflowY === "scroll";
        const reach = scrolls && !(popup && clipper !== popup && clipper.contains(popup));
        // A container laid out from its end (a column-reverse stack) starts scrolled there: its scroll offsets run
        // below zero, up to the rest of its height.
        const fromEnd = style.flexDirection === "column-reverse" ? clipper.scrollHeight - clipper.clientHeight : 0;
        const top = reach ? inner.top - clipper.scrollTop - fromEnd : inner.top;
        const bottom = reach ? top + clipper.scrollHeight : inner.bottom;
        if (box.top < top - SLACK || box.bottom > bottom + SLACK) fault(control, `is cut off by ${where}`);
        scrolledInto = scrolls;
      }
      visible = {
        left: Math.max(visible.left, inner.left),
        top: Math.max(visible.top, inner.top),
        right: Math.min(visible.right, inner.right),
        bottom: Math.min(visible.bottom, inner.bottom),
      };
    }

    // Whatever shows of the control must be the control (or its label) under the pointer.
    const labels = [...((control as HTMLInputElement).labels ?? [])];
    for (const fx of [0.2, 0.5, 0.8]) {
      for (const fy of [0.2, 0.5, 0.8]) {
        const x = box.left + box.width * fx;
        const y = box.top + box.height * fy;
        if (x < visible.left || x > visible.right || y < visible.top || y > visible.bottom) continue;
        const hit = document.elementFromPoint(x, y);
        if (!hit || control.contains(hit) || hit.contains(control) || labels.some((label) => label.contains(hit)))
          continue;
        if (inPopup(hit) && !inPopup(control)) continue;
        fault(control, `lies under ${nameOf(hit.closest(CONTROLS) ?? hit)}`);
      }
    }

    if (control.matches(BUTTONS)) {
      const lines = mostLines(control);
      if (lines > 1) fault(control, `its label takes ${lines} lines`);
      if (control.scrollWidth > control.clientWidth + SLACK) fault(control, "its label runs out of the button");
    }
    if (control.matches(FIELDS)) {
      const field = control as HTMLInputElement;
      for (const label of field.labels ?? []) {
        const lines = mostLines(label);
        if (lines > 1) fault(control, `its caption takes ${lines} lines`);
      }
      if (field.placeholder && field.value === "") {
        const { fits, needs } = placeholderFits(field);
        if (!fits) fault(control, `its placeholder needs ${needs}`);
      }
      for (let next = control.nextElementSibling; next; next = next.nextElementSibling) {
        if (next.tagName !== "SPAN" || !shown(next)) continue;
        const unit = next.getBoundingClientRect();
        if (unit.top >= box.bottom || unit.bottom <= box.top)
          fault(control, `"${words(next.textContent)}" is on another line`);
      }
    }
    // A check box or radio button sits beside its label's first line, not on a line of its own.
    if (control.matches(CHOICES)) {
      for (const label of labels) {
        const walker = document.createTreeWalker(label, NodeFilter.SHOW_TEXT);
        let node = walker.nextNode();
        while (node && words(node.textContent) === "") node = walker.nextNode();
        if (!node) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const first = range.getClientRects()[0];
        if (first && (first.top >= box.bottom || first.bottom <= box.top))
          fault(control, "sits on another line than its label");
      }
    }
  }

  // Notes floating over other content, anywhere in the page: their own boxes are what they are read on.
  const notes = [...document.querySelectorAll(NOTES)].filter((note) => shown(note));
  const theme = document.documentElement.getAttribute("data-theme");
  for (const note of notes) {
    if (notes.some((other) => other !== note && other.contains(note))) continue;
    const floating = floatingBox(note);
    if (!floating) continue;
    // What lies beneath: whatever the pointer meets inside the note's box that neither holds the floating box nor
    // belongs to it.
    const box = note.getBoundingClientRect();
    let over = false;
    for (const fx of [0.1, 0.5, 0.9])
      for (const fy of [0.1, 0.5, 0.9])
        over ||= document
          .elementsFromPoint(box.left + box.width * fx, box.top + box.height * fy)
          .some((under) => !floating.contains(under) && !under.contains(floating));
    if (!over) continue;
    const chain: Element[] = [];
    for (let at: Element | null = note; at && at !== floating.parentElement; at = at.parentElement) chain.push(at);
    const faded: Element[] = [];
    for (let at: Element | null = note; at; at = at.parentElement) faded.push(at);
    try {
      for (const name of THEMES) {
        document.documentElement.setAttribute("data-theme", name);
        if (!chain.some((at) => alphaOf(getComputedStyle(at).backgroundColor) >= 1))
          fault(note, `what lies beneath shows through its background in the ${name} theme`);
        if (faded.some((at) => Number(getComputedStyle(at).opacity) < 1))
          fault(note, `it is faded in the ${name} theme`);
      }
    } finally {
      if (theme === null) document.documentElement.removeAttribute("data-theme");
      else document.documentElement.setAttribute("data-theme", theme);
    }
  }

  return [...framed, ...[...faults].flatMap(([element, list]) => list.map((text) => `${nameOf(element)}: ${text}`))];
};
