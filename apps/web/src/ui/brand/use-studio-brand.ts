import {
  AppError,
  loadProfile,
  loadStudioBrand,
  previewWatermark,
  toAppError,
  watermarkFor,
  type BrandLogo,
  type StudioBrand,
  type WatermarkSpec,
} from "@quilmora/application";
import {
  clampBrandOptions,
  DEFAULT_BRAND_OPTIONS,
  withBrandStyle,
  type BrandStyle,
  type BrandTarget,
  type StudioBrandOptions,
} from "@quilmora/domain";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useServices, useSession } from "../app-context";

/** Settings are written this long after the last edit. */
export const BRAND_SAVE_DELAY_MS = 300;
/** Changes of the same control closer together than this are one undo step. */
export const BRAND_STEP_JOIN_MS = 1000;
export const BRAND_UNDO_STEPS = 40;
/** The account the photographer's profile is kept under while nobody is signed in. */
const PROFILE_GUEST = "khach";

export interface StudioBrandState {
  /** Null while loading. */
  readonly brand: StudioBrand | null;
  /** A logo is being read. */
  readonly busy: boolean;
  readonly error: AppError | null;
  readonly canUndo: boolean;
  setUse(target: BrandTarget, on: boolean): void;
  setOptions(options: Partial<StudioBrandOptions>): void;
  setStyle(style: BrandStyle): void;
  pickLogo(file: File): Promise<void>;
  removeLogo(): void;
  reset(): void;
  undo(): void;
  /** The mark for an export of that kind; the same object while the settings stay the same. */
  watermark(target: BrandTarget): WatermarkSpec | null;
  /** The mark as edited, whatever the use flags say. */
  readonly preview: WatermarkSpec | null;
  readonly logoUrl: string | null;
}

/** The last recorded change: later changes of the same control join its step for a while. */
interface LastStep {
  readonly control: string;
  readonly at: number;
}

interface Held {
  readonly owner: string;
  readonly brand: StudioBrand;
  readonly history: readonly StudioBrand[];
}

const NO_STEPS: readonly StudioBrand[] = Object.freeze([]);

const saveError = () => new AppError("QMR-302", "logo studio");

/**
 * The studio's brand of the signed-in owner (the guest when signed out), with its own undo history. Settings
 * are saved shortly after an edit, never because they were loaded; logos are saved at once.
 */
export function useStudioBrand(): StudioBrandState {
  const { brand: services, clock, profiles } = useServices();
  const { user } = useSession();
  const owner = user?.id ?? "";
  // The brand and its undo steps belong to the owner they were loaded for.
  const [held, setHeld] = useState<Held | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<AppError | null>(null);
  const current = useRef<StudioBrand | null>(null);
  const last = useRef<LastStep | null>(null);
  const pending = useRef<{ timer: ReturnType<typeof setTimeout>; write: () => void } | null>(null);
  const mine = held?.owner === owner ? held : null;
  const brand = mine?.brand ?? null;
  const history = mine?.history ?? NO_STEPS;

  useEffect(() => {
    let live = true;
    current.current = null;
    last.current = null;
    // Until a name of its own is stored, the mark reads the studio of the profile kept on this computer.
    const studio = loadProfile(profiles, owner || PROFILE_GUEST, "").studio;
    loadStudioBrand(services.store, owner, studio).then(
      (loaded) => {
        if (!live) return;
        current.current = loaded;
        setHeld({ owner, brand: loaded, history: [] });
      },
      () => undefined,
    );
    return () => {
      live = false;
      // An edit waiting to be saved is written now rather than lost with the owner or the page.
      const waiting = pending.current;
      pending.current = null;
      if (waiting) {
        clearTimeout(waiting.timer);
        waiting.write();
      }
    };
  }, [services, profiles, owner]);

  const scheduleSave = useCallback(() => {
    if (pending.current) clearTimeout(pending.current.timer);
    const write = () => {
      pending.current = null;
      const settings = current.current?.settings;
      if (!settings) return;
      services.store.writeSettings(owner, settings).catch((failure: unknown) => {
        console.error("[QMR-302] logo studio", failure);
        setError(saveError());
      });
    };
    pending.current = { timer: setTimeout(write, BRAND_SAVE_DELAY_MS), write };
  }, [services, owner]);

  const writeLogo = useCallback(
    (logo: BrandLogo | null) => {
      const stored = logo ? { blob: logo.data, width: logo.width, height: logo.height, name: logo.name } : null;
      services.store.writeLogo(owner, stored).catch((failure: unknown) => {
        console.error("[QMR-302] logo studio", failure);
        setError(saveError());
      });
    },
    [services, owner],
  );

  /** Applies a change as one undo step, or as part of the last one for the same control within a second. */
  const change = useCallback(
    (control: string | null, edit: (brand: StudioBrand) => StudioBrand) => {
      const before = current.current;
      if (!before) return;
      const after = edit(before);
      if (after === before) return;
      const now = clock.now();
      const joined =
        control !== null &&
        last.current !== null &&
        last.current.control === control &&
        now - last.current.at < BRAND_STEP_JOIN_MS;
      last.current = control === null ? null : { control, at: now };
      current.current = after;
      setHeld((state) =>
        state && state.owner === owner
          ? {
              owner,
              brand: after,
              history: joined ? state.history : [...state.history, before].slice(-BRAND_UNDO_STEPS),
            }
          : state,
      );
      scheduleSave();
    },
    [clock, owner, scheduleSave],
  );

  const withOptions = (brand: StudioBrand, options: StudioBrandOptions): StudioBrand => ({
    ...brand,
    settings: { ...brand.settings, options: clampBrandOptions(options) },
  });

  const setUse = useCallback(
    (target: BrandTarget, on: boolean) =>
      change(`use-${target}`, (brand) => {
        const key = target === "review" ? "useForReview" : "useForSocial";
        return brand.settings[key] === on ? brand : { ...brand, settings: { ...brand.settings, [key]: on } };
      }),
    [change],
  );

  const setOptions = useCallback(
    (options: Partial<StudioBrandOptions>) =>
      change(Object.keys(options).sort().join(","), (brand) =>
        withOptions(brand, { ...brand.settings.options, ...options }),
      ),
    [change],
  );

  const setStyle = useCallback(
    (style: BrandStyle) =>
      change("style", (brand) => withOptions(brand, withBrandStyle(brand.settings.options, style))),
    [change],
  );

  const reset = useCallback(
    () =>
      change("reset", (brand) => {
        const { style, position, sizePct, opacityPct, marginPct } = DEFAULT_BRAND_OPTIONS;
        return withOptions(brand, { ...brand.settings.options, style, position, sizePct, opacityPct, marginPct });
      }),
    [change],
  );

  const pickLogo = useCallback(
    async (file: File) => {
      setBusy(true);
      setError(null);
      try {
        const logo = await services.prepareLogo(file);
        change(null, (brand) => ({
          logo,
          settings: { ...brand.settings, options: { ...brand.settings.options, source: "logo" } },
        }));
        writeLogo(logo);
      } catch (failure) {
        const shown = toAppError(failure, "QMR-208", file.name);
        console.error(`[${shown.code}]`, shown.message);
        setError(shown);
      } finally {
        setBusy(false);
      }
    },
    [services, change, writeLogo],
  );

  const removeLogo = useCallback(() => {
    if (!current.current?.logo) return;
    change(null, (brand) => ({ ...brand, logo: null }));
    writeLogo(null);
  }, [change, writeLogo]);

  const undo = useCallback(() => {
    const previous = history.at(-1);
    const now = current.current;
    if (!previous || !now) return;
    last.current = null;
    current.current = previous;
    setHeld({ owner, brand: previous, history: history.slice(0, -1) });
    if (previous.logo !== now.logo) writeLogo(previous.logo);
    if (previous.settings !== now.settings) scheduleSave();
  }, [owner, history, writeLogo, scheduleSave]);

  const marks = useMemo(
    () => ({
      review: watermarkFor(brand, "review"),
      social: watermarkFor(brand, "social"),
      preview: brand ? previewWatermark(brand) : null,
    }),
    [brand],
  );
  const watermark = useCallback((target: BrandTarget) => marks[target], [marks]);
  const logo = brand?.logo ?? null;
  const logoUrl = useMemo(() => (logo ? services.logoPreviewUrl(logo) : null), [services, logo]);

  return {
    brand,
    busy,
    error,
    canUndo: history.length > 0,
    setUse,
    setOptions,
    setStyle,
    pickLogo,
    removeLogo,
    reset,
    undo,
    watermark,
    preview: marks.preview,
    logoUrl,
  };
}
