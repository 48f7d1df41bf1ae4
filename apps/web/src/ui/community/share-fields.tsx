import { COMMUNITY_GROUPS, SHARE_AUTHOR_MAX } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";

/** The fields both share dialogs ask: the group, the name shown on the layout and the two promises. */

export function GroupSelect(props: {
  readonly id: string;
  readonly value: string;
  readonly onChange: (group: string) => void;
  readonly error?: ReactNode;
}) {
  return (
    <>
      <label className="field-label" htmlFor={props.id}>
        {t("Nhóm")}
      </label>
      <select id={props.id} value={props.value} onChange={(event) => props.onChange(event.target.value)}>
        {COMMUNITY_GROUPS.map((value) => (
          <option key={value} value={value}>
            {t(value)}
          </option>
        ))}
      </select>
      {props.error}
    </>
  );
}

export function AuthorFields(props: {
  readonly id: string;
  readonly author: string;
  readonly anonymous: boolean;
  readonly onAuthor: (author: string) => void;
  readonly onAnonymous: (anonymous: boolean) => void;
  readonly error?: ReactNode;
}) {
  return (
    <>
      <label className="field-label" htmlFor={props.id}>
        {t("Tên hiện trên mẫu")}
      </label>
      <input
        id={props.id}
        className="input"
        value={props.author}
        maxLength={SHARE_AUTHOR_MAX}
        disabled={props.anonymous}
        placeholder={t("Ví dụ: tên studio của bạn")}
        onChange={(event) => props.onAuthor(event.target.value)}
      />
      {props.error}
      <label className="check">
        <input
          type="checkbox"
          checked={props.anonymous}
          onChange={(event) => props.onAnonymous(event.target.checked)}
        />
        {t("Ẩn danh")}
      </label>
    </>
  );
}

export function ConsentChecks(props: {
  /** Several layouts at once: the promises speak of "these layouts". */
  readonly many: boolean;
  readonly ownWork: boolean;
  readonly letUse: boolean;
  readonly onOwnWork: (checked: boolean) => void;
  readonly onLetUse: (checked: boolean) => void;
}) {
  return (
    <>
      <label className="check">
        <input type="checkbox" checked={props.ownWork} onChange={(event) => props.onOwnWork(event.target.checked)} />
        {props.many
          ? t("Các mẫu này do tôi tự thiết kế, không chép của ai.")
          : t("Mẫu do tôi tự thiết kế, không chép của ai.")}
      </label>
      <label className="check">
        <input type="checkbox" checked={props.letUse} onChange={(event) => props.onLetUse(event.target.checked)} />
        {props.many
          ? t("Tôi đồng ý cho mọi người dùng các mẫu này, kể cả cho album bán cho khách.")
          : t("Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.")}
      </label>
    </>
  );
}
