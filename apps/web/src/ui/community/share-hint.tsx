import { t } from "@quilmora/i18n";
import { useState } from "react";
import { useServices } from "../app-context";
import { IconButton } from "../kit/icon-button";
import { Close } from "../kit/icons";
import type { CommunityShared } from "./use-community-mine";

/** Fewer unshared layouts than this are not worth an invitation. */
export const HINT_MIN_UNSHARED = 2;

export interface ShareHintProps {
  readonly shared: CommunityShared;
  readonly unsharedCount: number;
  /** Only while "My layouts" is open. */
  readonly showInvite: boolean;
  readonly onShare: () => void;
}

/** A one-line invitation to share, never a dialog; once turned off it stays off on this computer. */
export function ShareHint({ shared, unsharedCount, showInvite, onShare }: ShareHintProps) {
  const { communityMemory } = useServices();
  const [off, setOff] = useState(() => communityMemory.shareHintOff());
  // Until the submissions are read every layout only looks unshared.
  if (!showInvite || off || !shared.loaded || unsharedCount < HINT_MIN_UNSHARED) return null;
  return (
    <p className="share-hint">
      <span>{t("Bạn có {n} mẫu chưa chia sẻ lên Kho cộng đồng.", { n: unsharedCount })}</span>
      <button type="button" className="btn btn-sm" onClick={onShare}>
        {t("Chia sẻ")}
      </button>
      <IconButton
        icon={Close}
        label={t("Tắt gợi ý chia sẻ")}
        size="sm"
        onClick={() => {
          communityMemory.turnShareHintOff();
          setOff(true);
        }}
      />
    </p>
  );
}
