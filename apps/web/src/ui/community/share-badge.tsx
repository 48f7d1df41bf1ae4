import type { CommunityStatus } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

const BADGES: Readonly<Record<CommunityStatus, { readonly label: string; readonly tone: string }>> = {
  pending: { label: "Chờ duyệt", tone: "neutral" },
  approved: { label: "Đã lên kho", tone: "ok" },
  rejected: { label: "Chưa được duyệt", tone: "warn" },
  removed: { label: "Đã gỡ", tone: "warn" },
};

/** The sharing status under one of the user's own layouts; nothing when it was never shared. */
export function ShareBadge({ status }: { readonly status?: CommunityStatus | undefined }) {
  if (!status) return null;
  const badge = BADGES[status];
  return <span className={`share-badge tone-${badge.tone}`}>{t(badge.label)}</span>;
}
