import { useEffect, useReducer } from "react";
import type * as PlayerModule from "./animated-icon-player";
import { AutoLayout, Busy, Download, NoticeIcon, Ok, SendIcon, Upload, type IconType } from "./icons";
import { useReducedMotion } from "./use-reduced-motion";

export interface AnimatedEntry {
  /** The animation's name in the player's chunk. */
  readonly animation: string;
  /** Shown while motion is reduced, before the animation has loaded and when its load failed. */
  readonly still: IconType;
  /** Plays once and stays on its last frame; otherwise loops. */
  readonly once: boolean;
}

/** Moments of status that move. */
export const ANIMATED = {
  busy: { animation: "loading-loop", still: Busy, once: false },
  export: { animation: "download-loop", still: Download, once: false },
  import: { animation: "upload-loop", still: Upload, once: false },
  arrange: { animation: "star-pulsating-loop", still: AutoLayout, once: false },
  send: { animation: "cloud-alt-upload-loop", still: SendIcon, once: false },
  done: { animation: "confirm-circle", still: Ok, once: true },
  notification: { animation: "bell-loop", still: NoticeIcon, once: true },
} as const satisfies Record<string, AnimatedEntry>;

export type AnimatedName = keyof typeof ANIMATED;

export interface LoadedAnimation {
  readonly Player: typeof PlayerModule.AnimationPlayer;
  readonly icon: { readonly body: string; readonly width: number; readonly height: number };
}

/** An animation that repeats for ever runs its cycle once instead and keeps its last frame. */
export function playOnce(body: string): string {
  return body.replaceAll(' repeatCount="indefinite"', "");
}

export interface AnimationLoader {
  /** The animation, when it has loaded. */
  cached(name: AnimatedName): LoadedAnimation | undefined;
  load(name: AnimatedName): Promise<LoadedAnimation>;
}

/**
 * Loaded animations are kept for the page's life; icons that ask for one while it loads share that load, and a
 * failed load is forgotten so that the next icon tries again.
 */
export function createAnimationLoader(importPlayer: () => Promise<typeof PlayerModule>): AnimationLoader {
  const loaded = new Map<AnimatedName, LoadedAnimation>();
  const loading = new Map<AnimatedName, Promise<LoadedAnimation>>();
  return {
    cached: (name) => loaded.get(name),
    load(name) {
      const known = loaded.get(name);
      if (known) return Promise.resolve(known);
      const pending = loading.get(name);
      if (pending) return pending;
      const entry: AnimatedEntry = ANIMATED[name];
      const load = importPlayer().then((player) => {
        const data = player.animations[entry.animation];
        if (data === undefined) throw new Error(`no animation "${entry.animation}"`);
        const animation = {
          Player: player.AnimationPlayer,
          icon: entry.once ? { ...data, body: playOnce(data.body) } : data,
        };
        loaded.set(name, animation);
        return animation;
      });
      loading.set(name, load);
      const settle = () => loading.delete(name);
      load.then(settle, settle);
      return load;
    },
  };
}

const animations = createAnimationLoader(() => import("./animated-icon-player"));

export interface AnimatedIconProps {
  readonly name: AnimatedName;
  /** Pixels; 18 by default. */
  readonly size?: number;
}

/** Always hidden from assistive technology: the text beside it tells what happens. Drawn in the text colour. */
export function AnimatedIcon({ name, size = 18 }: AnimatedIconProps) {
  const reduced = useReducedMotion();
  const [, loadedOne] = useReducer((count: number) => count + 1, 0);
  useEffect(() => {
    if (reduced || animations.cached(name)) return;
    let alive = true;
    // A failed load leaves the still icon; the next icon that asks tries again.
    animations.load(name).then(
      () => alive && loadedOne(),
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, [name, reduced]);

  const animation = reduced ? undefined : animations.cached(name);
  if (animation === undefined) {
    const Still = ANIMATED[name].still;
    return <Still aria-hidden="true" size={size} className="ic" />;
  }
  const { Player, icon } = animation;
  return <Player icon={icon} width={size} height={size} aria-hidden="true" className="ic" />;
}
