import type { AuthorProfileInput, AuthorProfileView } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useState, type FormEvent } from "react";
import { useServices } from "../app-context";
import { appError, ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";
import { saveMyAuthorProfile } from "./author-profile-save";
import "./author-profile-form.css";

const NAME_MAX = 60;
const LINK_MAX = 200;
const EMPTY: AuthorProfileInput = { displayName: "", website: "", facebook: "", public: false };

interface Failure {
  readonly reason: string;
  readonly fields: Readonly<Record<string, string>>;
}

/** The form's own words for its three fields, whatever text came with the error. */
function fieldMessage(field: string, received: string): string {
  switch (field) {
    case "displayName":
      return t("Tên hiển thị từ 2 đến 60 ký tự.");
    case "website":
      return t("Link website phải bắt đầu bằng http:// hoặc https://.");
    case "facebook":
      return t("Link Facebook phải bắt đầu bằng http:// hoặc https://.");
    default:
      return received;
  }
}

const KNOWN_FIELDS = new Set(["displayName", "website", "facebook"]);

/** The optional author profile on the board of one's shared layouts: studio name, links, public page. */
export function AuthorProfileForm() {
  const { community, publicOrigin } = useServices();
  const [loading, setLoading] = useState(true);
  const [input, setInput] = useState<AuthorProfileInput>(EMPTY);
  const [saved, setSaved] = useState<AuthorProfileView | null>(null);
  const [saving, setSaving] = useState(false);
  const [savedNote, setSavedNote] = useState(false);
  const [failure, setFailure] = useState<Failure | null>(null);

  useEffect(() => {
    let live = true;
    community
      .authorProfile()
      .then(({ profile }) => {
        if (!live || !profile) return;
        setInput({
          displayName: profile.displayName,
          website: profile.website,
          facebook: profile.facebook,
          public: profile.public,
        });
        setSaved(profile);
      })
      // A profile that cannot be read leaves the form empty.
      .catch(() => undefined)
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [community]);

  if (loading) return <Spinner label={t("Đang tải hồ sơ…")} />;

  const change = (patch: Partial<AuthorProfileInput>) => {
    setInput((now) => ({ ...now, ...patch }));
    setSavedNote(false);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    setSaving(true);
    setSavedNote(false);
    void saveMyAuthorProfile(community, input).then((result) => {
      setSaving(false);
      if (result.ok) {
        setSaved(result.profile);
        setFailure(null);
        setSavedNote(true);
      } else {
        setFailure({ reason: result.reason, fields: result.fields ?? {} });
      }
    });
  };

  const fieldError = (field: string) => {
    const received = failure?.fields[field];
    return received === undefined ? null : (
      <small className="author-profile-bad">{fieldMessage(field, received)}</small>
    );
  };
  const otherErrors = Object.entries(failure?.fields ?? {}).filter(([field]) => !KNOWN_FIELDS.has(field));
  const slug = saved?.public ? saved.slug : "";

  return (
    <form className="author-profile" aria-label={t("Hồ sơ tác giả")} onSubmit={submit} noValidate>
      <label className="author-profile-field">
        <span>{t("Tên hiển thị")}</span>
        <input
          className="input"
          value={input.displayName}
          maxLength={NAME_MAX}
          placeholder={t("Ví dụ: tên studio của bạn")}
          disabled={saving}
          aria-invalid={failure?.fields.displayName !== undefined}
          onChange={(event) => change({ displayName: event.target.value })}
        />
        {fieldError("displayName")}
      </label>
      <label className="author-profile-field">
        <span>Website</span>
        <input
          className="input"
          type="url"
          value={input.website}
          maxLength={LINK_MAX}
          placeholder="https://"
          disabled={saving}
          aria-invalid={failure?.fields.website !== undefined}
          onChange={(event) => change({ website: event.target.value })}
        />
        {fieldError("website")}
      </label>
      <label className="author-profile-field">
        <span>Facebook</span>
        <input
          className="input"
          type="url"
          value={input.facebook}
          maxLength={LINK_MAX}
          placeholder="https://facebook.com/"
          disabled={saving}
          aria-invalid={failure?.fields.facebook !== undefined}
          onChange={(event) => change({ facebook: event.target.value })}
        />
        {fieldError("facebook")}
      </label>
      <label className="author-profile-switch">
        <input
          type="checkbox"
          checked={input.public}
          disabled={saving}
          onChange={(event) => change({ public: event.target.checked })}
        />
        <span>{t("Công khai trang tác giả")}</span>
      </label>
      {otherErrors.map(([field, text]) => (
        <small key={field} className="author-profile-bad">
          {text}
        </small>
      ))}
      {failure ? <ErrorNote error={appError("QMR-709", failure.reason)} tone="warn" /> : null}
      <div className="author-profile-actions">
        <button type="submit" className="btn btn-primary" disabled={saving}>
          {saving ? t("Đang lưu…") : t("Lưu hồ sơ")}
        </button>
        {savedNote ? (
          <p className="author-profile-saved" role="status">
            {t("Đã lưu hồ sơ tác giả.")}
          </p>
        ) : null}
        {slug ? (
          <a href={`${publicOrigin}/tac-gia/${encodeURIComponent(slug)}/`} target="_blank" rel="noopener noreferrer">
            {t("Xem trang tác giả của bạn")}: /tac-gia/{slug}/
          </a>
        ) : null}
      </div>
    </form>
  );
}
