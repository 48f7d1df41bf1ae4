import type { LayoutTemplate } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useMemo, useState, type ReactNode } from "react";
import { MySharedDialog } from "./my-shared-dialog";
import { ShareLayoutDialog } from "./share-layout-dialog";
import { ShareManyDialog } from "./share-many-dialog";
import { useCommunityMine, type CommunityShared } from "./use-community-mine";

/** Layouts taken from the community library carry ids beginning with this; they are not the user's to share. */
export const COMMUNITY_ID_PREFIX = "cd";

/** The user's own layouts that were neither taken from the library nor shared yet. */
export function unsharedLayouts(
  custom: readonly LayoutTemplate[],
  byRef: CommunityShared["byRef"],
): readonly LayoutTemplate[] {
  return custom.filter((layout) => !layout.id.startsWith(COMMUNITY_ID_PREFIX) && !byRef.has(layout.id));
}

type Open =
  | { readonly kind: "one"; readonly template: LayoutTemplate }
  | { readonly kind: "many"; readonly templates: readonly LayoutTemplate[] }
  | { readonly kind: "saved"; readonly ids: readonly string[] }
  | { readonly kind: "board" };

export interface LayoutSharing {
  readonly shared: CommunityShared;
  readonly unshared: readonly LayoutTemplate[];
  shareOne(template: LayoutTemplate): void;
  shareMany(templates: readonly LayoutTemplate[]): void;
  /** Saved layouts by id, as an import reports them: one opens the single dialog, more the dialog for several. */
  shareSaved(ids: readonly string[]): void;
  openBoard(): void;
  /** The open dialog, if any, to draw in the host. */
  readonly dialogs: ReactNode;
}

/** The share dialogs and the board as the layouts tab opens them, with the submissions they refresh. */
export function useLayoutSharing(
  custom: readonly LayoutTemplate[],
  pageAspect: number,
  notify: (message: string) => void,
): LayoutSharing {
  const shared = useCommunityMine();
  const [open, setOpen] = useState<Open | null>(null);
  const unshared = useMemo(() => unsharedLayouts(custom, shared.byRef), [custom, shared.byRef]);
  const close = () => setOpen(null);
  const sent = (message: string) => {
    setOpen(null);
    void shared.refresh();
    notify(message);
  };

  // Layouts an import just saved are looked up in the list as it is drawn now, which holds them.
  const saved = open?.kind === "saved" ? custom.filter((layout) => open.ids.includes(layout.id)) : [];
  const shown: Open | null =
    open?.kind !== "saved"
      ? open
      : saved.length === 1
        ? { kind: "one", template: saved[0]! }
        : saved.length > 1
          ? { kind: "many", templates: saved }
          : null;

  const dialogs =
    shown === null ? null : shown.kind === "one" ? (
      <ShareLayoutDialog
        template={shown.template}
        pageAspect={pageAspect}
        onClose={close}
        onShared={() => sent(t("Đã gửi mẫu. Admin duyệt xong, mẫu sẽ hiện trong Kho cộng đồng."))}
      />
    ) : shown.kind === "many" ? (
      <ShareManyDialog
        templates={shown.templates}
        pageAspect={pageAspect}
        onClose={close}
        onDone={(n) => sent(t("Đã gửi {n} mẫu. Admin duyệt xong, mẫu sẽ hiện trong Kho cộng đồng.", { n }))}
      />
    ) : shown.kind === "board" ? (
      <MySharedDialog shared={shared} onClose={close} />
    ) : null;

  return {
    shared,
    unshared,
    shareOne: (template) => setOpen({ kind: "one", template }),
    shareMany: (templates) => setOpen({ kind: "many", templates }),
    shareSaved: (ids) => setOpen({ kind: "saved", ids }),
    openBoard: () => setOpen({ kind: "board" }),
    dialogs,
  };
}
