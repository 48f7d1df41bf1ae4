import { REJECTED_NOTICE } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { CommunityShared } from "./use-community-mine";

/** Names the user's rejected layouts with the moderators' reasons until the user acknowledges them. */
export function RejectedNotice({ shared }: { readonly shared: CommunityShared }) {
  if (shared.unseenRejected.length === 0) return null;
  return (
    <section className="rejected-notice" role="status">
      <p>{t(REJECTED_NOTICE)}</p>
      <ul>
        {shared.unseenRejected.map((submission) => (
          <li key={submission.id}>
            {submission.name}: {submission.reason}
          </li>
        ))}
      </ul>
      <button type="button" className="btn btn-sm" onClick={shared.markSeen}>
        {t("Đã hiểu")}
      </button>
    </section>
  );
}
