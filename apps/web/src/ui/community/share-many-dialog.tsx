import { shareManyLayouts } from "@quilmora/application";
import { validateShareMeta, type LayoutTemplate, type ShareManyOutcome } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { fontsOutsideLibrary } from "@quilmora/library";
import { useId, useMemo, useState } from "react";
import { useServices, useSession } from "../app-context";
import { Modal } from "../kit/modal";
import { DEFAULT_GROUP } from "./share-layout-dialog";
import { shareFailureText } from "./share-failure";
import { AuthorFields, ConsentChecks, GroupSelect } from "./share-fields";
import { profileAuthor } from "./profile-author";
import "./community.css";

export interface ShareManyDialogProps {
  readonly templates: readonly LayoutTemplate[];
  /** The album's page width over height. */
  readonly pageAspect: number;
  readonly onClose: () => void;
  /** With the number sent. */
  readonly onDone: (sent: number) => void;
}

interface Row {
  readonly template: LayoutTemplate;
  readonly fonts: readonly string[];
  readonly nameOk: boolean;
}

const usable = (row: Row) => row.fonts.length === 0 && row.nameOk;

/** The words under a row once its outcome is known. */
export function outcomeText(outcome: ShareManyOutcome): string {
  const { result } = outcome;
  if (result.ok) return t("Đã gửi, chờ duyệt");
  return result.reason === "duplicate" ? `${t("Trùng.")} ${shareFailureText(result)}` : shareFailureText(result);
}

/**
 * Shares several of the user's layouts with common values, one after another. Outcomes stay on their rows across
 * runs, so another run sends only what was not sent yet.
 */
export function ShareManyDialog({ templates, pageAspect, onClose, onDone }: ShareManyDialogProps) {
  const { community, renderLayoutPreview, profiles } = useServices();
  const { user } = useSession();
  const heading = useId();
  const ids = useId();
  const rows = useMemo(
    () =>
      templates.map((template): Row => {
        const meta = { name: template.name, group: DEFAULT_GROUP, author: "", anonymous: true, aspect: pageAspect };
        return { template, fonts: fontsOutsideLibrary(template), nameOk: !validateShareMeta(meta).name };
      }),
    [templates, pageAspect],
  );
  const [ticked, setTicked] = useState<ReadonlySet<string>>(
    () => new Set(rows.filter(usable).map((row) => row.template.id)),
  );
  const [outcomes, setOutcomes] = useState<ReadonlyMap<string, ShareManyOutcome>>(new Map());
  const [group, setGroup] = useState<string>(DEFAULT_GROUP);
  const [author, setAuthor] = useState(() => profileAuthor(profiles, user?.id));
  const [anonymous, setAnonymous] = useState(false);
  const [ownWork, setOwnWork] = useState(false);
  const [letUse, setLetUse] = useState(false);
  const [sending, setSending] = useState(false);
  const [ran, setRan] = useState(false);

  const sentOk = (id: string) => outcomes.get(id)?.result.ok === true;
  const chosen = rows.filter((row) => usable(row) && ticked.has(row.template.id) && !sentOk(row.template.id));
  const sentCount = [...outcomes.values()].filter((outcome) => outcome.result.ok).length;

  const send = async () => {
    setSending(true);
    const jobs = chosen.map((row) => ({
      template: row.template,
      meta: { name: row.template.name, group, author, anonymous, aspect: pageAspect },
      texts: [],
    }));
    try {
      const results = await shareManyLayouts(
        community,
        jobs,
        ownWork,
        renderLayoutPreview,
        fontsOutsideLibrary,
        (outcome) => setOutcomes((now) => new Map(now).set(outcome.id, outcome)),
      );
      if (results.length > 0 && results.every((outcome) => outcome.result.ok)) onDone(results.length);
    } finally {
      setSending(false);
      setRan(true);
    }
  };

  const close = () => {
    if (sending) return;
    if (ran && sentCount > 0) onDone(sentCount);
    else onClose();
  };

  const toggle = (id: string, on: boolean) =>
    setTicked((now) => {
      const next = new Set(now);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  return (
    <Modal onClose={close} labelledBy={heading} className="share-dialog">
      <h2 id={heading} className="dialog-title">
        {t("Chia sẻ nhiều mẫu")}
      </h2>
      <p className="muted">
        {t(
          "Ảnh của bạn không được gửi đi; chữ trong mẫu được thay bằng chữ mẫu. Admin duyệt trước khi mẫu hiện cho mọi người.",
        )}
      </p>
      <ul className="share-rows" aria-label={t("Danh sách mẫu")}>
        {rows.map((row) => {
          const id = row.template.id;
          const outcome = outcomes.get(id);
          return (
            <li key={id} className="share-row">
              <label className="check">
                <input
                  type="checkbox"
                  checked={usable(row) && ticked.has(id) && !sentOk(id)}
                  disabled={!usable(row) || sentOk(id) || sending}
                  onChange={(event) => toggle(id, event.target.checked)}
                />
                <span className="share-row-name">{row.template.name}</span>
                <span className="muted">{t("{n} ảnh", { n: row.template.photoCount })}</span>
              </label>
              {row.fonts.length > 0 && (
                <p className="field-error">{t("Font ngoài kho: {fonts}.", { fonts: row.fonts.join(", ") })}</p>
              )}
              {!row.nameOk && <p className="field-error">{t("Tên mẫu từ 3 đến 60 ký tự. Đổi tên mẫu rồi gửi.")}</p>}
              {outcome && <p className={outcome.result.ok ? "share-row-ok" : "field-error"}>{outcomeText(outcome)}</p>}
            </li>
          );
        })}
      </ul>
      <fieldset className="share-fields" disabled={sending}>
        <GroupSelect id={`${ids}-group`} value={group} onChange={setGroup} />
        <AuthorFields
          id={`${ids}-author`}
          author={author}
          anonymous={anonymous}
          onAuthor={setAuthor}
          onAnonymous={setAnonymous}
        />
        <ConsentChecks many ownWork={ownWork} letUse={letUse} onOwnWork={setOwnWork} onLetUse={setLetUse} />
      </fieldset>
      {ran && (
        <p role="status">
          {t("Đã gửi {n} mẫu. Mẫu chưa gửi được vẫn nằm trong Mẫu của tôi, bạn sửa rồi gửi lại sau.", {
            n: sentCount,
          })}
        </p>
      )}
      <div className="dialog-actions">
        <button type="button" className="btn" disabled={sending} onClick={close}>
          {ran ? t("Xong") : t("Huỷ")}
        </button>
        <button
          type="button"
          className="btn btn-primary"
          disabled={chosen.length === 0 || !ownWork || !letUse || sending}
          onClick={() => void send()}
        >
          {sending ? t("Đang gửi…") : t("Gửi {n} mẫu chờ duyệt", { n: chosen.length })}
        </button>
      </div>
    </Modal>
  );
}
