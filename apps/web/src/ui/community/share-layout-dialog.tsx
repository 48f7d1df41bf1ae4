import { AppError, shareLayout } from "@quilmora/application";
import {
  COMMUNITY_GROUPS,
  PLACEHOLDER_TEXTS,
  SHARE_AUTHOR_MESSAGE,
  SHARE_GROUP_MESSAGE,
  SHARE_NAME_MESSAGE,
  SHARE_NAME_MAX,
  SHARE_TEXT_MAX,
  sanitizeForSharing,
  textCount,
  validateShareMeta,
  type LayoutTemplate,
  type ShareMeta,
  type ShareResult,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useMemo, useState } from "react";
import { useServices, useSession } from "../app-context";
import { ErrorNote } from "../error-note";
import { Modal } from "../kit/modal";
import { FontNote, ShareFailure, type ShareRefusal } from "./share-failure";
import { AuthorFields, ConsentChecks, GroupSelect } from "./share-fields";
import { useShareFonts } from "./use-share-fonts";
import { profileAuthor } from "./profile-author";
import "./community.css";

/** The preview follows the form this long after the last change. */
export const PREVIEW_DELAY_MS = 250;
export const DEFAULT_GROUP = COMMUNITY_GROUPS[0];

export interface ShareLayoutDialogProps {
  /** One of "My layouts". */
  readonly template: LayoutTemplate;
  /** The album's page width over height. */
  readonly pageAspect: number;
  readonly onClose: () => void;
  /** Sent: the editor refreshes the submissions and says the layout awaits approval. */
  readonly onShared: () => void;
}

/** The preview as the browser shows base64: WebP when it begins as one, else JPEG. */
export const previewSrc = (base64: string) =>
  `data:${base64.startsWith("UklG") ? "image/webp" : "image/jpeg"};base64,${base64}`;

/** Shares one of the user's layouts: photos never leave, texts become the sample texts chosen here. */
export function ShareLayoutDialog({ template, pageAspect, onClose, onShared }: ShareLayoutDialogProps) {
  const { community, renderLayoutPreview, profiles } = useServices();
  const { user } = useSession();
  const heading = useId();
  const ids = useId();
  const fonts = useShareFonts(template);
  const [name, setName] = useState(template.name);
  const [group, setGroup] = useState<string>(DEFAULT_GROUP);
  const [author, setAuthor] = useState(() => profileAuthor(profiles, user?.id));
  const [anonymous, setAnonymous] = useState(false);
  const [ownWork, setOwnWork] = useState(false);
  const [letUse, setLetUse] = useState(false);
  const [texts, setTexts] = useState<readonly string[]>(() =>
    Array.from({ length: textCount(template) }, (_, i) => t(PLACEHOLDER_TEXTS[i % PLACEHOLDER_TEXTS.length]!)),
  );
  /** The image with the form values it was made for: one made for older values is never shown. */
  const [rendered, setRendered] = useState<{ readonly of: object; readonly image: string } | null>(null);
  const [sending, setSending] = useState(false);
  const [refusal, setRefusal] = useState<ShareRefusal | null>(null);
  const [failure, setFailure] = useState<AppError | null>(null);

  const meta: ShareMeta = useMemo(
    () => ({ name, group, author, anonymous, aspect: pageAspect }),
    [name, group, author, anonymous, pageAspect],
  );
  const errors = validateShareMeta(meta);
  const valid = Object.keys(errors).length === 0;

  /** Counts the user's retries of a failed preview: each makes a new request. */
  const [attempt, setAttempt] = useState(0);
  const request = useMemo(() => ({ template, texts, pageAspect, attempt }), [template, texts, pageAspect, attempt]);
  // Empty when rendering failed: nothing is sent without the image the moderators will see.
  const preview = rendered?.of === request ? rendered.image : null;

  useEffect(() => {
    let current = true;
    const timer = setTimeout(() => {
      const done = (image: string) => {
        if (current) setRendered({ of: request, image });
      };
      renderLayoutPreview(sanitizeForSharing(request.template, request.texts), request.pageAspect).then(done, () =>
        done(""),
      );
    }, PREVIEW_DELAY_MS);
    // A newer change wins: an image for older texts is dropped.
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [renderLayoutPreview, request]);

  const ready = ownWork && letUse && fonts.length === 0 && valid && Boolean(preview) && !sending;

  const send = async () => {
    setSending(true);
    setRefusal(null);
    setFailure(null);
    let result: ShareResult;
    try {
      result = await shareLayout(community, template, meta, texts, renderLayoutPreview, ownWork);
    } catch (error) {
      setSending(false);
      setFailure(new AppError("QMR-707", error instanceof Error ? error.message : String(error)));
      return;
    }
    setSending(false);
    if (result.ok) onShared();
    else setRefusal(result);
  };

  const close = () => {
    if (!sending) onClose();
  };

  return (
    <Modal onClose={close} labelledBy={heading} className="share-dialog">
      <h2 id={heading} className="dialog-title">
        {t("Chia sẻ lên kho cộng đồng")}
      </h2>
      <p className="muted">
        {t(
          "Mẫu được admin duyệt trước khi hiện cho mọi người. Ảnh của bạn không được gửi đi; ô ảnh để trống như hình dưới.",
        )}
      </p>
      <div className="share-preview">
        {preview ? (
          <img src={previewSrc(preview)} alt={t("Ảnh xem trước mẫu sẽ chia sẻ")} />
        ) : preview === "" ? (
          <p className="field-error">
            {t("Không dựng được ảnh xem trước. Thử lại.")}{" "}
            <button type="button" className="btn btn-small" onClick={() => setAttempt((n) => n + 1)}>
              {t("Thử lại")}
            </button>
          </p>
        ) : (
          <p className="muted">{t("Đang dựng ảnh xem trước…")}</p>
        )}
      </div>
      <fieldset className="share-fields" disabled={sending}>
        <label className="field-label" htmlFor={`${ids}-name`}>
          {t("Tên mẫu")}
        </label>
        <input
          id={`${ids}-name`}
          className="input"
          value={name}
          maxLength={SHARE_NAME_MAX}
          aria-invalid={errors.name ? true : undefined}
          onChange={(event) => setName(event.target.value)}
        />
        {errors.name && <p className="field-error">{t(SHARE_NAME_MESSAGE)}</p>}
        <GroupSelect
          id={`${ids}-group`}
          value={group}
          onChange={setGroup}
          error={errors.group && <p className="field-error">{t(SHARE_GROUP_MESSAGE)}</p>}
        />
        {texts.length > 0 && (
          <fieldset className="share-texts">
            <legend>{t("Chữ hiện trong mẫu (thay cho chữ thật như tên, ngày cưới của khách)")}</legend>
            {texts.map((text, index) => (
              <input
                key={index}
                className="input"
                aria-label={t("Chữ mẫu {n}", { n: index + 1 })}
                value={text}
                maxLength={SHARE_TEXT_MAX}
                onChange={(event) => setTexts((now) => now.map((old, i) => (i === index ? event.target.value : old)))}
              />
            ))}
          </fieldset>
        )}
        <AuthorFields
          id={`${ids}-author`}
          author={author}
          anonymous={anonymous}
          onAuthor={setAuthor}
          onAnonymous={setAnonymous}
          error={errors.author && <p className="field-error">{t(SHARE_AUTHOR_MESSAGE)}</p>}
        />
        {fonts.length > 0 && <FontNote fonts={fonts} />}
        {errors.aspect && <p className="field-error">{errors.aspect}</p>}
        <ConsentChecks many={false} ownWork={ownWork} letUse={letUse} onOwnWork={setOwnWork} onLetUse={setLetUse} />
      </fieldset>
      {refusal && <ShareFailure result={refusal} />}
      {failure && <ErrorNote error={failure} />}
      <div className="dialog-actions">
        <button type="button" className="btn" disabled={sending} onClick={close}>
          {t("Huỷ")}
        </button>
        <button type="button" className="btn btn-primary" disabled={!ready} onClick={() => void send()}>
          {sending ? t("Đang gửi…") : t("Gửi chờ duyệt")}
        </button>
      </div>
    </Modal>
  );
}
