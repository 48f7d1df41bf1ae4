import {
  addPersonalAssets,
  albumsUsingAsset,
  cleanupHiddenAssets,
  personalAssetLookup,
  removePersonalAsset,
  undoRemovePersonalAsset,
  type AddAssetsResult,
  type AlbumRef,
  type NamedFileData,
  type PersonalAsset,
  type PersonalAssetServices,
  type RemoveAssetResult,
} from "@quilmora/application";
import type { Album, PersonalAssetLookup } from "@quilmora/domain";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useServices, useSession } from "../app-context";

export interface PersonalAssetsState {
  /** Without the hidden ones; null while reading. */
  readonly items: readonly PersonalAsset[] | null;
  /** Every file on this machine, hidden ones included (they still print); undefined while reading. */
  readonly lookup: PersonalAssetLookup | undefined;
  readonly progress: { readonly done: number; readonly total: number } | null;
  add(files: readonly NamedFileData[]): Promise<AddAssetsResult>;
  rename(id: string, name: string): Promise<void>;
  /** The albums that use the file. */
  usage(id: string): Promise<AlbumRef[]>;
  /** `open`: the albums open on screen, which count as users with their unsaved changes. */
  remove(id: string, open: readonly Album[]): Promise<RemoveAssetResult>;
  undoRemove(id: string, result: RemoveAssetResult): Promise<void>;
  /** A thumbnail the program drew, never the user's own vector file. */
  thumbUrl(id: string): Promise<string | null>;
}

interface ReadList {
  readonly store: PersonalAssetServices;
  readonly ownerId: string;
  readonly list: PersonalAsset[];
}

// The clean-up runs once per page load; the store is built once per page load.
const cleanedUp = new WeakSet<PersonalAssetServices>();

/** My images of the signed-in account (or the guest), kept in step with every change to the store. */
export function usePersonalAssets(openAlbums: readonly Album[] = []): PersonalAssetsState {
  const services = useServices();
  const { user, loading, offline } = useSession();
  const ownerId = user?.id ?? "";
  const store = services.personalAssets;
  // A list read for another account or store reads as "reading".
  const [read, setRead] = useState<ReadList | null>(null);
  const list = read && read.store === store && read.ownerId === ownerId ? read.list : null;
  const [progress, setProgress] = useState<PersonalAssetsState["progress"]>(null);
  const open = useRef(openAlbums);
  useEffect(() => {
    open.current = openAlbums;
  });

  useEffect(() => {
    let latest = 0;
    const read = () => {
      const ask = (latest += 1);
      const take = (found: PersonalAsset[]) => {
        if (ask === latest) setRead({ store, ownerId, list: found });
      };
      store.list().then(take, () => take([]));
    };
    read();
    const unsubscribe = store.onChange(read);
    return () => {
      latest = -1;
      unsubscribe();
    };
  }, [store, ownerId]);

  useEffect(() => {
    // Only once the session is known: an unanswered question must not clean up the guest's files.
    if (loading || offline || cleanedUp.has(store)) return;
    cleanedUp.add(store);
    cleanupHiddenAssets(store, services.albums, ownerId, open.current).catch(() => {
      // Hidden files simply stay until a later load.
    });
  }, [loading, offline, store, services.albums, ownerId]);

  const add = useCallback(
    async (files: readonly NamedFileData[]) => {
      setProgress({ done: 0, total: files.length });
      try {
        const deps = { store, preparer: services.personalAssetPreparer, clock: services.clock };
        return await addPersonalAssets(files, deps, (done, total) => setProgress({ done, total }));
      } finally {
        setProgress(null);
      }
    },
    [store, services.personalAssetPreparer, services.clock],
  );

  const operations = useMemo(
    () => ({
      rename: (id: string, name: string) => store.update(id, { name }),
      usage: (id: string) => albumsUsingAsset(services.albums, ownerId, id),
      remove: (id: string, openNow: readonly Album[]) =>
        removePersonalAsset(id, { store, albums: services.albums, ownerId }, openNow),
      undoRemove: (id: string, result: RemoveAssetResult) => undoRemovePersonalAsset(store, id, result),
      thumbUrl: (id: string) => store.thumbUrl(id),
    }),
    [store, services.albums, ownerId],
  );

  const items = useMemo(() => list?.filter((asset) => asset.hidden !== true) ?? null, [list]);
  const lookup = useMemo(() => (list ? personalAssetLookup(list) : undefined), [list]);
  return { items, lookup, progress, add, ...operations };
}
