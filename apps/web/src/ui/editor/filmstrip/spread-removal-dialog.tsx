import { useCallback, useMemo, useState, type ReactNode } from "react";
import { useServices } from "../../app-context";
import { ConfirmDialog } from "../../kit/confirm-dialog";
import { isMacPlatform } from "../../shortcuts";
import {
  applyRemoval,
  needsConfirmation,
  removalRequest,
  removalTexts,
  type RemovalKind,
  type RemovalRequest,
  type RemovalTarget,
} from "./spread-removal";

/** Asks to remove or clear a spread of the target; anything designed on it is confirmed first. */
export type RequestRemoval = (kind: RemovalKind, spreadId: string, target: RemovalTarget) => void;

export interface Removal {
  readonly request: RequestRemoval;
  /** The confirmation is showing. */
  readonly asking: boolean;
}

interface Pending {
  readonly request: RemovalRequest;
  readonly target: RemovalTarget;
}

/**
 * The editor's one spread removal and its confirmation, held by the page and handed to the toolbar, the stage,
 * the filmstrip and the overview.
 */
export function useSpreadRemovalHost(): { removal: Removal; dialog: ReactNode } {
  const { id: newId, appInfo } = useServices();
  const [pending, setPending] = useState<Pending | null>(null);
  const mac = isMacPlatform(appInfo.shell?.platform ?? null);

  const request = useCallback<RequestRemoval>(
    (kind, spreadId, target) => {
      if (!target.album) return;
      const found = removalRequest(target.album, kind, spreadId);
      if (!found) return;
      if (needsConfirmation(found)) setPending({ request: found, target });
      else applyRemoval(target, found, newId);
    },
    [newId],
  );

  const texts = useMemo(() => (pending ? removalTexts(pending.request, mac) : null), [pending, mac]);
  const removal = useMemo(() => ({ request, asking: pending !== null }), [request, pending]);
  const dialog =
    pending && texts ? (
      <ConfirmDialog
        title={texts.title}
        body={texts.body}
        confirm={texts.confirm}
        danger
        onConfirm={() => {
          setPending(null);
          applyRemoval(pending.target, pending.request, newId);
        }}
        onCancel={() => setPending(null)}
      />
    ) : null;
  return { removal, dialog };
}
