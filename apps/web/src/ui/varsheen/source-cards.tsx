import type { VarsheenProblem } from "@quilmora/application";
import type { CoupleNames, VarsheenAlbum, VarsheenPick } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useId, useState } from "react";
import { useServices } from "../app-context";
import { SwapNamesIcon } from "../kit/icons";
import { Spinner } from "../kit/spinner";
import { ConnectVarsheenButton, Note, useConnectOutcome, useHerePath, VarsheenConnectNote } from "./connect";
import { useOnWindowReturn } from "./window-return";
import "./varsheen.css";

export interface VarsheenSourceState {
  /** Undefined while loading, null when not found or not readable. */
  readonly album: VarsheenAlbum | null | undefined;
  readonly reason: VarsheenProblem | null;
}

const NO_SOURCE: VarsheenSourceState = { album: null, reason: null };
const LOADING: VarsheenSourceState = { album: undefined, reason: null };

/** The partner album a new album starts from; read again when the user returns after connecting elsewhere. */
export function useVarsheenSource(albumId: string | null): VarsheenSourceState {
  const { varsheen } = useServices();
  const [read, setRead] = useState<{ readonly id: string; readonly state: VarsheenSourceState } | null>(null);
  const [serial, setSerial] = useState(0);

  useEffect(() => {
    if (albumId === null) return;
    let live = true;
    void varsheen
      .albums()
      .catch(() => ({ ok: false as const, reason: "network" as const }))
      .then((result) => {
        // A reply for an id that is no longer current is dropped with its effect.
        if (!live) return;
        const state: VarsheenSourceState = result.ok
          ? { album: result.albums.find((album) => album.id === albumId) ?? null, reason: null }
          : { album: null, reason: result.reason };
        setRead({ id: albumId, state });
      });
    return () => {
      live = false;
    };
  }, [varsheen, albumId, serial]);

  const state = albumId === null ? NO_SOURCE : read?.id === albumId ? read.state : LOADING;
  const again = useCallback(() => setSerial((value) => value + 1), []);
  useOnWindowReturn(state.reason === "not_connected", again);
  return state;
}

export interface VarsheenSourceCardProps {
  readonly source: VarsheenSourceState;
  readonly pick: VarsheenPick;
  readonly onPick: (pick: VarsheenPick) => void;
}

/** The new-album page's card of the partner album the photos come from. */
export function VarsheenSourceCard({ source, pick, onPick }: VarsheenSourceCardProps) {
  const [outcome, clearOutcome] = useConnectOutcome();
  const here = useHerePath();
  const heading = useId();
  const { album, reason } = source;
  if (album === undefined) {
    return (
      <section className="card newalbum-card">
        <Spinner label={t("Đang mở album trên Varsheen…")} />
      </section>
    );
  }
  if (album === null && reason === "not_connected") {
    return (
      <section className="card newalbum-card varsheen-source" aria-labelledby={heading}>
        <VarsheenConnectNote outcome={outcome} onClose={clearOutcome} />
        <h2 id={heading} className="newalbum-title">
          {t("Ảnh lấy từ Varsheen")}
        </h2>
        <p className="muted">
          {t(
            "Kết nối tài khoản Varsheen một lần để lấy ảnh khách đã chọn của album này. Quilmora chỉ được xem, không sửa gì trên Varsheen.",
          )}
        </p>
        <ConnectVarsheenButton returnTo={here} />
      </section>
    );
  }
  if (album === null) {
    return (
      <section className="card newalbum-card">
        <Note tone="warn" role="status">
          {t(
            "Không thấy album Varsheen này trong tài khoản Varsheen đã kết nối. Bạn vẫn tạo album và thêm ảnh từ máy như thường.",
          )}
        </Note>
      </section>
    );
  }
  return (
    <section className="card newalbum-card varsheen-source" aria-labelledby={heading}>
      <VarsheenConnectNote outcome={outcome} onClose={clearOutcome} />
      <h2 id={heading} className="newalbum-title">
        {t("Ảnh lấy từ Varsheen")}
      </h2>
      <div className="varsheen-source-row">
        {album.coverUrl ? (
          <img className="varsheen-source-cover" src={album.coverUrl} alt="" referrerPolicy="no-referrer" />
        ) : (
          <span className="varsheen-source-cover" />
        )}
        <div>
          <strong>{album.name || album.customerName}</strong>
          <div className="varsheen-picks" role="radiogroup" aria-label={t("Ảnh lấy từ Varsheen")}>
            <label>
              <input
                type="radio"
                name={`${heading}-pick`}
                checked={pick === "liked"}
                disabled={album.likesCount === 0}
                onChange={() => onPick("liked")}
              />
              {t("Ảnh khách đã chọn ({n} ảnh)", { n: album.likesCount })}
            </label>
            <label>
              <input type="radio" name={`${heading}-pick`} checked={pick === "all"} onChange={() => onPick("all")} />
              {t("Cả album ({n} ảnh)", { n: album.filesCount })}
            </label>
          </div>
          <p className="hint">
            {album.hasEdited
              ? t("Ảnh đã chỉnh trên Varsheen được ưu tiên; ảnh chưa chỉnh lấy bản gốc.")
              : t("Máy lấy bản gốc của từng ảnh để in cho nét.")}
          </p>
        </div>
      </div>
    </section>
  );
}

export interface CoupleNamesCardProps {
  readonly customerName: string;
  readonly names: CoupleNames;
  readonly onChange: (names: CoupleNames) => void;
}

/** Names the cover and pages use; guessed from the client name, always shown for checking. */
export function CoupleNamesCard({ customerName, names, onChange }: CoupleNamesCardProps) {
  const ids = { heading: useId(), bride: useId(), groom: useId() };
  const filled = names.brideName !== "" || names.groomName !== "";
  return (
    <section className="card newalbum-card varsheen-couple" aria-labelledby={ids.heading}>
      <h2 id={ids.heading} className="newalbum-title">
        {t("Tên cô dâu, chú rể")}
      </h2>
      <p className="muted">
        {filled && customerName.trim() !== ""
          ? t('Lấy từ tên khách trên Varsheen "{name}". Xem lại cho đúng: bìa và các trang sẽ dùng tên này.', {
              name: customerName.trim(),
            })
          : t("Điền để bìa và các trang hiện đúng tên. Để trống thì bìa hiện tên mẫu, sửa sau ở Thông tin album.")}
      </p>
      <div className="varsheen-couple-row">
        <label htmlFor={ids.bride}>{t("Tên cô dâu")}</label>
        <input
          id={ids.bride}
          className="input"
          maxLength={40}
          value={names.brideName}
          onChange={(event) => onChange({ ...names, brideName: event.target.value })}
        />
        <button
          type="button"
          className="ib ib-md"
          aria-label={t("Đổi chỗ tên cô dâu và chú rể")}
          data-tip={t("Đổi chỗ tên cô dâu và chú rể")}
          onClick={() => onChange({ brideName: names.groomName, groomName: names.brideName })}
        >
          <SwapNamesIcon aria-hidden="true" size={18} className="ic" />
        </button>
        <label htmlFor={ids.groom}>{t("Tên chú rể")}</label>
        <input
          id={ids.groom}
          className="input"
          maxLength={40}
          value={names.groomName}
          onChange={(event) => onChange({ ...names, groomName: event.target.value })}
        />
      </div>
    </section>
  );
}
