// @vitest-environment jsdom
import { SettingsService } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import * as player from "./animated-icon-player";
import { ANIMATED, AnimatedIcon, createAnimationLoader, type AnimatedName } from "./animated-icon";
import { ServicesCtx } from "../app-context";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const NAMES = Object.keys(ANIMATED) as AnimatedName[];
const LOOPS = 'repeatCount="indefinite"';

describe("ANIMATED", () => {
  it.each(NAMES)("%s: the chunk carries its animation, which loops or plays once as the entry says", async (name) => {
    expect(player.animations[ANIMATED[name].animation]?.body).toContain("<animate");
    const { icon } = await createAnimationLoader(async () => player).load(name);
    expect(icon.body.includes(LOOPS)).toBe(!ANIMATED[name].once);
  });
});

describe("createAnimationLoader", () => {
  it("shares a load in flight, keeps what loaded and forgets a failure", async () => {
    let fails = true;
    const importPlayer = vi.fn(async () => {
      if (fails) throw new Error("chunk failed");
      return player;
    });
    const loader = createAnimationLoader(importPlayer);

    const failed = await Promise.allSettled([loader.load("send"), loader.load("send")]);
    expect(failed.map((result) => result.status)).toEqual(["rejected", "rejected"]);
    expect(importPlayer).toHaveBeenCalledTimes(1);
    expect(loader.cached("send")).toBeUndefined();

    fails = false;
    const [first, second] = await Promise.all([loader.load("send"), loader.load("send")]);
    expect(first).toBe(second);
    expect(importPlayer).toHaveBeenCalledTimes(2);
    expect(await loader.load("send")).toBe(first);
    expect(loader.cached("send")).toBe(first);
    expect(importPlayer).toHaveBeenCalledTimes(2);
  });

  it("counts a chunk without the animation as a failed load", async () => {
    const loader = createAnimationLoader(async () => ({ ...player, animations: {} }));
    await expect(loader.load("done")).rejects.toThrow('no animation "confirm-circle"');
    expect(loader.cached("done")).toBeUndefined();
  });
});

describe("AnimatedIcon", () => {
  let root: Root | null = null;

  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.replaceChildren();
    vi.unstubAllGlobals();
  });

  function mount(name: AnimatedName, settings: SettingsService, size?: number): HTMLElement {
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    act(() =>
      root!.render(
        <ServicesCtx.Provider value={{ settings } as unknown as Services}>
          <AnimatedIcon name={name} {...(size === undefined ? {} : { size })} />
        </ServicesCtx.Provider>,
      ),
    );
    return host;
  }

  /** Lets the chunk's import and the re-render after it finish. */
  const loads = () =>
    act(async () => {
      await vi.dynamicImportSettled();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  const animated = (host: HTMLElement) => host.querySelector("svg animate, svg animateTransform") !== null;

  it("shows the still icon until the animation has loaded, then plays it hidden from assistive technology", async () => {
    const host = mount("arrange", new SettingsService({ load: () => null, save: () => undefined }), 20);
    const still = host.querySelector("svg")!;
    expect(still.classList).toContain("lucide-wand-sparkles");
    expect(still.getAttribute("width")).toBe("20");

    await loads();
    const svg = host.querySelector("svg")!;
    expect(animated(host)).toBe(true);
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.getAttribute("width")).toBe("20");
    expect(svg.innerHTML).toContain('stroke="currentColor"');
  });

  it("never loads while motion is reduced; the setting 'full' plays even when the system asks for less", async () => {
    const systemReduced = { matches: true, addEventListener: () => undefined, removeEventListener: () => undefined };
    vi.stubGlobal("matchMedia", () => systemReduced);
    const settings = new SettingsService({ load: () => null, save: () => undefined });
    settings.set("appearance.motion", "reduce");
    const host = mount("export", settings);
    await loads();
    expect(animated(host)).toBe(false);
    expect(host.querySelector("svg")!.classList).toContain("lucide-download");

    act(() => settings.set("appearance.motion", "system"));
    await loads();
    expect(animated(host)).toBe(false);

    act(() => settings.set("appearance.motion", "full"));
    // Nothing had been loaded for it: the still icon stands until the load ends.
    expect(animated(host)).toBe(false);
    await loads();
    expect(animated(host)).toBe(true);
  });
});
