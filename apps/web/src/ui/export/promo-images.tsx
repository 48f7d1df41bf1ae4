import { renderMockup, renderSocialCover, toAppError, type AppError, type PromoImage } from "@quilmora/application";
import type { Album, MockupScene, SocialTarget } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState } from "react";
import { Link } from "react-router";
import { useServices } from "../app-context";
import { savedDownloadText } from "./saved-download";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { ErrorNote } from "../error-note";
import { RadioChoice } from "../kit/radio-choice";
import "./promo-images.css";

const TARGETS: readonly { readonly target: SocialTarget; readonly label: string }[] = Object.freeze([
  { target: "facebook", label: "Bìa Facebook" },
  { target: "square", label: "Ảnh vuông" },
  { target: "story", label: "Story, Reels" },
]);

const SCENES: readonly { readonly scene: MockupScene; readonly label: string }[] = Object.freeze([
  { scene: "table", label: "Trên bàn, nhìn chéo" },
  { scene: "flat", label: "Chụp thẳng" },
]);

type Run =
  | { readonly kind: "idle" }
  | { readonly kind: "busy" }
  | { readonly kind: "ready"; readonly image: PromoImage; readonly url: string | null; readonly saved: boolean }
  | { readonly kind: "error"; readonly error: AppError };

export interface PromoImagesProps {
  readonly album: Album;
  /** The spread shown in the export preview: the mockup shows it. */
  readonly index: number;
  readonly brand: StudioBrandState;
}

/** Promotional images of the social-media goal: a cover for social networks and a mockup of the open album. */
export function PromoImages({ album, index, brand }: PromoImagesProps) {
  const { exportDeps, promo, metrics, isDesktop } = useServices();
  const [run, setRun] = useState<Run>({ kind: "idle" });
  const [scene, setScene] = useState<MockupScene>("table");
  const live = useRef(true);
  const url = run.kind === "ready" ? run.url : null;
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  useEffect(() => (url ? () => URL.revokeObjectURL(url) : undefined), [url]);
  const set = (next: Run) => {
    if (live.current) setRun(next);
  };

  const deps = { rasterizer: exportDeps.rasterizer, encoder: exportDeps.encoder, composer: promo };
  const make = async (render: () => Promise<PromoImage | null>) => {
    if (run.kind === "busy") return;
    set({ kind: "busy" });
    try {
      const image = await render();
      if (!image) {
        set({ kind: "idle" });
        return;
      }
      set({
        kind: "ready",
        image,
        url: image.data instanceof Blob ? URL.createObjectURL(image.data) : null,
        saved: false,
      });
    } catch (failure) {
      const error = toAppError(failure, "QMR-405", t("ảnh quảng bá"));
      console.error(`[${error.code}]`, error.message);
      set({ kind: "error", error });
    } finally {
      exportDeps.rasterizer.discard?.();
    }
  };

  const save = async () => {
    if (run.kind !== "ready") return;
    try {
      await exportDeps.saver.save(run.image.name, run.image.data, "image/jpeg");
      metrics.track("export_done", { goal: "social", format: "jpg" });
      set({ ...run, saved: true });
    } catch (failure) {
      const error = toAppError(failure, "QMR-405", t("ảnh quảng bá"));
      console.error(`[${error.code}]`, error.message);
      set({ kind: "error", error });
    }
  };

  const busy = run.kind === "busy";
  const watermark = brand.watermark("social");
  const hasSpread = index < album.spreads.length;
  return (
    <section className="promo-images" data-section="promo" aria-labelledby="promo-cover-title">
      <h3 id="promo-cover-title">{t("Ảnh bìa mạng xã hội")}</h3>
      {album.cover ? (
        <div className="promo-buttons">
          {TARGETS.map(({ target, label }) => (
            <button
              key={target}
              type="button"
              className="btn btn-small"
              data-promo={target}
              disabled={busy || brand.busy}
              onClick={() => void make(() => renderSocialCover(album, target, deps, watermark))}
            >
              {t(label)}
            </button>
          ))}
        </div>
      ) : (
        <p className="muted">
          {t("Làm bìa album trước, rồi tạo ảnh bìa Facebook, ảnh vuông, story từ bìa.")}{" "}
          <Link to={`/album/${album.id}?bia=1`}>{t("Làm bìa")}</Link>
        </p>
      )}
      <h3>{t("Ảnh mockup album")}</h3>
      <RadioChoice
        className="promo-scene"
        legend={t("Cảnh chụp")}
        name="promo-scene"
        value={scene}
        choices={SCENES.map((option) => ({ value: option.scene, label: t(option.label) }))}
        onChange={setScene}
        disabled={busy}
      />
      <button
        type="button"
        className="btn btn-small"
        data-promo="mockup"
        disabled={busy || brand.busy || !hasSpread}
        onClick={() => void make(() => renderMockup(album, index, scene, deps, watermark))}
      >
        {t("Dựng mockup trang {a}–{b}", { a: 2 * index + 1, b: 2 * index + 2 })}
      </button>
      <p className="muted">{t("Lật tới mặt muốn khoe ở khung xem trước bên trái rồi bấm dựng.")}</p>
      {busy ? <p role="status">{t("Đang dựng ảnh…")}</p> : null}
      {run.kind === "ready" ? (
        <figure className="promo-result" data-promo-result={run.image.name}>
          {run.url ? <img src={run.url} alt={t("Xem trước {name}", { name: run.image.name })} /> : null}
          <figcaption>{run.image.name}</figcaption>
          <button type="button" className="btn btn-primary btn-small" data-promo-save onClick={() => void save()}>
            {t("Lưu ảnh")}
          </button>
          {run.saved ? <p role="status">{savedDownloadText(run.image.name, isDesktop)}</p> : null}
        </figure>
      ) : null}
      {run.kind === "error" ? <ErrorNote error={run.error} /> : null}
    </section>
  );
}
