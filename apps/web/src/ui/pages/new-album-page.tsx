import { saveAlbum, toAppError, createAlbum, BLEED_PRESET_MM } from "@quilmora/application";
import type { AppError, BleedPresetId } from "@quilmora/application";
import { MAX_ALBUM_NAME } from "@quilmora/application";
import { guessCoupleNames, SIZE_PRESETS, varsheenAlbumTitle } from "@quilmora/domain";
import type { AlbumShape, Binding, CoupleNames, VarsheenPick } from "@quilmora/domain";
import { fmtNumber, getLang, t } from "@quilmora/i18n";
import { useId, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { useServices, useSession } from "../app-context";
import { ErrorNote } from "../error-note";
import { BindingFlat, BindingSheet } from "../kit/icons";
import { AppHeader } from "../menu/menu-bar";
import { PageMeta } from "../kit/page-meta";
import {
  BLEED_PRESETS,
  readCm,
  rememberedChoice,
  shapeSize,
  SHAPES,
  sheetSummary,
  startChoice,
  stepCm,
} from "./new-album-model";
import type { AlbumChoice } from "./new-album-model";
import { CoupleNamesCard, useVarsheenSource, VarsheenSourceCard } from "../varsheen/source-cards";
import { partnerPhotosPath } from "../varsheen/varsheen-host";

/** One scale for every size, so that larger albums look larger: 40 cm draw 3.6 rem. */
const REM_PER_CM = 0.09;

function shapeName(shape: AlbumShape): string {
  switch (shape) {
    case "portrait":
      return t("Dọc");
    case "square":
      return t("Vuông");
    case "landscape":
      return t("Ngang");
    default: {
      const unknown: never = shape;
      return unknown;
    }
  }
}

function bleedName(preset: BleedPresetId): string {
  switch (preset) {
    case "std":
      return t("Chuẩn phổ biến: xén 3 mm");
    case "wide":
      return t("Xưởng cần xén rộng: 5 mm");
    case "none":
      return t("Không xén (chỉ xem trên máy)");
    default: {
      const unknown: never = preset;
      return unknown;
    }
  }
}

function createLabel(busy: boolean, partner: boolean, autoLayout: boolean): string {
  if (busy) return t("Đang tạo…");
  if (!partner) return t("Tiếp tục: chọn ảnh");
  return autoLayout ? t("Tạo album, lấy ảnh và dàn trang") : t("Tạo album và lấy ảnh từ Varsheen");
}

const sizeText = (widthCm: number, heightCm: number) => `${fmtNumber(widthCm)} × ${fmtNumber(heightCm)} cm`;

/** "/album/moi": name, shape and size, print style and bleed; creates the album and goes on to its photos. */
export default function NewAlbumPage() {
  const services = useServices();
  const { user } = useSession();
  const navigate = useNavigate();
  const [name, setName] = useState("");
  const [choice, setChoice] = useState<AlbumChoice>(() => startChoice(services.lastAlbumSpec.read()));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<AppError | null>(null);
  const ids = { name: useId(), shape: useId(), width: useId(), height: useId(), bleed: useId(), binding: useId() };
  const partnerId = useSearchParams()[0].get("varsheen");
  const source = useVarsheenSource(partnerId);
  const [pick, setPick] = useState<VarsheenPick>("liked");
  const [names, setNames] = useState<CoupleNames>({ brideName: "", groomName: "" });
  const [autoLayout, setAutoLayout] = useState(true);
  const partner = source.album;
  const [filledFrom, setFilledFrom] = useState<string | null>(null);
  if (partner && filledFrom !== partner.id) {
    // Once per partner album, and only what the user has not filled in yet.
    setFilledFrom(partner.id);
    if (name === "") setName(varsheenAlbumTitle(partner));
    if (partner.likesCount === 0) setPick("all");
    const guess = guessCoupleNames(partner.customerName.trim() || partner.name);
    if (guess && names.brideName === "" && names.groomName === "") setNames(guess);
  }

  const change = (patch: Partial<AlbumChoice>) => setChoice((current) => ({ ...current, ...patch }));
  const summary = sheetSummary(choice, getLang());
  const tooSmall = choice.widthCm < 5 || choice.heightCm < 5;

  const create = async () => {
    if (!user || busy) return;
    setBusy(true);
    setError(null);
    try {
      const album = createAlbum(
        {
          ownerId: user.id,
          name,
          widthCm: choice.widthCm,
          heightCm: choice.heightCm,
          binding: choice.binding,
          bleedMm: BLEED_PRESET_MM[choice.preset],
        },
        { id: services.id, clock: services.clock },
      );
      const vars = {
        ...(names.brideName.trim() ? { brideName: names.brideName.trim() } : {}),
        ...(names.groomName.trim() ? { groomName: names.groomName.trim() } : {}),
      };
      const made = partner && Object.keys(vars).length > 0 ? { ...album, vars: { ...album.vars, ...vars } } : album;
      await saveAlbum(services.albums, made, services.clock);
      services.metrics.track("album_created", { source: partner ? "varsheen" : "blank" });
      try {
        services.lastAlbumSpec.write(rememberedChoice(choice));
      } catch {
        // Remembering the choice is a convenience for the next album.
      }
      void navigate(partner ? partnerPhotosPath(album.id, partner, pick, autoLayout) : `/album/${album.id}/anh`);
    } catch (failure) {
      // The form keeps what the user entered; the button can be pressed again.
      const shown = toAppError(failure, "QMR-302", t("tạo album"));
      console.error(`[${shown.code}]`, shown.message);
      setError(shown);
      setBusy(false);
    }
  };

  return (
    <div className="app-frame">
      <PageMeta title={t("Tạo album mới")} />
      <AppHeader />
      <main className="newalbum">
        <header className="newalbum-head">
          <h1>{t("Tạo album mới")}</h1>
          <p className="muted">{t("Chọn cỡ và kiểu in; đổi lại sau vẫn được.")}</p>
        </header>
        <div className="newalbum-cols">
          <div className="newalbum-main">
            {partnerId ? (
              <>
                <VarsheenSourceCard source={source} pick={pick} onPick={setPick} />
                {partner ? (
                  <CoupleNamesCard customerName={partner.customerName} names={names} onChange={setNames} />
                ) : null}
              </>
            ) : null}
            <section className="card newalbum-card">
              <label className="newalbum-label" htmlFor={ids.name}>
                {t("Tên album")}
              </label>
              <input
                id={ids.name}
                className="input"
                maxLength={MAX_ALBUM_NAME}
                placeholder={t("Ví dụ: Cưới An và Minh")}
                value={name}
                onChange={(event) => setName(event.target.value)}
              />
            </section>

            <section className="card newalbum-card" aria-labelledby={ids.shape}>
              <h2 id={ids.shape} className="newalbum-title">
                {t("Album của bạn cỡ nào?")}
              </h2>
              <div className="newalbum-shapes" role="radiogroup" aria-label={t("Dáng album")}>
                {SHAPES.map((shape) => (
                  <button
                    key={shape}
                    type="button"
                    role="radio"
                    aria-checked={choice.shape === shape}
                    className={choice.shape === shape ? "set-chip on" : "set-chip"}
                    onClick={() => change({ shape, ...shapeSize(shape) })}
                  >
                    {shapeName(shape)}
                  </button>
                ))}
              </div>
              <div className="newalbum-presets">
                {SIZE_PRESETS[choice.shape].map((preset) => {
                  const marked = preset.widthCm === choice.widthCm && preset.heightCm === choice.heightCm;
                  return (
                    <button
                      key={`${preset.widthCm}x${preset.heightCm}`}
                      type="button"
                      className={marked ? "newalbum-preset on" : "newalbum-preset"}
                      aria-pressed={marked}
                      onClick={() => change({ widthCm: preset.widthCm, heightCm: preset.heightCm })}
                    >
                      <span className="newalbum-preview" aria-hidden="true">
                        <span
                          style={{
                            width: `${preset.widthCm * REM_PER_CM}rem`,
                            height: `${preset.heightCm * REM_PER_CM}rem`,
                          }}
                        />
                      </span>
                      <span className="newalbum-size">{sizeText(preset.widthCm, preset.heightCm)}</span>
                      <span className="newalbum-note">{t(preset.note)}</span>
                    </button>
                  );
                })}
              </div>
              <div className="newalbum-custom">
                <span className="newalbum-custom-title">{t("Cỡ riêng")}</span>
                <CmField
                  id={ids.width}
                  label={t("Ngang (cm)")}
                  value={choice.widthCm}
                  onValue={(widthCm) => change({ widthCm })}
                />
                <CmField
                  id={ids.height}
                  label={t("Cao (cm)")}
                  value={choice.heightCm}
                  onValue={(heightCm) => change({ heightCm })}
                />
              </div>
            </section>

            <section className="card newalbum-card" aria-labelledby={ids.binding}>
              <h2 id={ids.binding} className="newalbum-title">
                {t("Bạn định in kiểu nào?")}
              </h2>
              <div className="newalbum-bindings" role="radiogroup" aria-labelledby={ids.binding}>
                <BindingChoice
                  binding="flat"
                  current={choice.binding}
                  onPick={(binding) => change({ binding })}
                  title={t("In liền trang, album mở phẳng")}
                  text={t("Hai trang đối diện in trên một tấm, ảnh chạy qua gáy không bị đứt.")}
                />
                <BindingChoice
                  binding="sheet"
                  current={choice.binding}
                  onPick={(binding) => change({ binding })}
                  title={t("In tờ rời")}
                  text={t("Mỗi trang là một tờ riêng. Hợp đóng gáy keo, gáy lò xo, hoặc in lẻ.")}
                />
              </div>
            </section>
          </div>

          <aside className="card newalbum-summary" aria-label={t("Tóm tắt")}>
            <h2 className="newalbum-title">{t("Tấm in sẽ như thế này")}</h2>
            <label className="newalbum-label" htmlFor={ids.bleed}>
              {t("Quy cách xưởng in")}
            </label>
            <select
              id={ids.bleed}
              className="input"
              value={choice.preset}
              onChange={(event) => change({ preset: event.target.value as BleedPresetId })}
            >
              {BLEED_PRESETS.map((preset) => (
                <option key={preset} value={preset}>
                  {bleedName(preset)}
                </option>
              ))}
            </select>
            <dl className="newalbum-facts">
              <dt>{t("Cỡ một trang")}</dt>
              <dd>{sizeText(choice.widthCm, choice.heightCm)}</dd>
              <dt>{t("Kiểu in")}</dt>
              <dd>{choice.binding === "flat" ? t("Liền trang") : t("Tờ rời")}</dd>
              <dt>{summary.bleedMm > 0 ? t("Tấm in, gồm {n} mm xén", { n: summary.bleedMm }) : t("Tấm in")}</dt>
              <dd data-testid="sheet-size">{summary.sheetCm}</dd>
              <dt>{t("Ở 300 DPI")}</dt>
              <dd data-testid="sheet-pixels">{summary.pixels}</dd>
            </dl>
            {partner ? (
              <label className="newalbum-auto">
                <input type="checkbox" checked={autoLayout} onChange={(event) => setAutoLayout(event.target.checked)} />
                {t("Lấy ảnh xong thì tự dàn trang và mở trình sửa")}
              </label>
            ) : null}
            {error ? <ErrorNote error={error} onClose={() => setError(null)} /> : null}
            <button
              type="button"
              className="btn btn-primary btn-block"
              disabled={busy || tooSmall}
              onClick={() => void create()}
            >
              {createLabel(busy, partner !== null && partner !== undefined, autoLayout)}
            </button>
            <p className="hint">{t("Đổi kiểu in sau này vẫn được.")}</p>
          </aside>
        </div>
      </main>
    </div>
  );
}

/**
 * A custom size field. A text field rather than a number field: the browser's number field reads "7,5" by the
 * system's number form and may take the comma for a thousands mark, while Vietnamese writes it as the decimal one.
 * The text stays as typed while the field has the focus, so 12,5 or 45 can be typed digit by digit; the size it
 * gives is held to 5 to 80 cm at every key, and leaving the field shows that size in the interface's number form.
 */
function CmField(props: { id: string; label: string; value: number; onValue: (cm: number) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <>
      <label htmlFor={props.id}>{props.label}</label>
      <input
        id={props.id}
        className="input newalbum-number"
        type="text"
        inputMode="decimal"
        autoComplete="off"
        value={typed ?? fmtNumber(props.value)}
        onChange={(event) => {
          setTyped(event.target.value);
          props.onValue(readCm(event.target.value));
        }}
        onKeyDown={(event) => {
          if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
          event.preventDefault();
          setTyped(null);
          props.onValue(stepCm(props.value, event.key === "ArrowUp" ? 1 : -1));
        }}
        onBlur={() => setTyped(null)}
      />
    </>
  );
}

function BindingChoice(props: {
  binding: Binding;
  current: Binding;
  onPick: (binding: Binding) => void;
  title: string;
  text: string;
}) {
  const on = props.binding === props.current;
  const Icon = props.binding === "flat" ? BindingFlat : BindingSheet;
  return (
    <button
      type="button"
      role="radio"
      aria-checked={on}
      className={on ? "newalbum-binding on" : "newalbum-binding"}
      onClick={() => props.onPick(props.binding)}
    >
      <Icon aria-hidden="true" size={22} className={on ? "ic ic-filled" : "ic"} />
      <span>
        <strong>{props.title}</strong>
        <span className="muted">{props.text}</span>
      </span>
    </button>
  );
}
