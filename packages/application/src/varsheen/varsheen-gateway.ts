import type { VarsheenAlbum, VarsheenPhoto, VarsheenPick } from "@quilmora/domain";

/** Why the partner service could not be read. */
export type VarsheenProblem =
  "disabled" | "not_connected" | "login_required" | "not_found" | "archived" | "unavailable" | "too_many" | "network";

export type VarsheenAlbumsResult =
  | { readonly ok: true; readonly albums: readonly VarsheenAlbum[] }
  | { readonly ok: false; readonly reason: VarsheenProblem };

export type VarsheenPhotosResult =
  | { readonly ok: true; readonly photos: readonly VarsheenPhoto[] }
  | { readonly ok: false; readonly reason: VarsheenProblem };

export interface VarsheenStatus {
  readonly enabled: boolean;
  readonly connected: boolean;
  /** The linked partner account's e-mail. */
  readonly varsheenEmail: string | null;
  /** The partner service's album-creation page. */
  readonly createUrl: string | null;
}

/** How the partner service sent the user back from its consent page. */
export type VarsheenConnectOutcome = "connected" | "email_mismatch" | "denied" | "failed";

export type VarsheenConnectResult =
  { readonly ok: true; readonly url: string } | { readonly ok: false; readonly reason: VarsheenProblem };

/** The platform's abort signal satisfies it. */
export interface StopSignal {
  readonly aborted: boolean;
}

/** The maker's web service reading the partner service for the signed-in user. Failures are values, never thrown. */
export interface VarsheenGateway {
  /** Null when it cannot be read. */
  status(): Promise<VarsheenStatus | null>;
  /** `returnTo`: the page path, with query, to come back to. */
  connect(returnTo: string): Promise<VarsheenConnectResult>;
  /** True when the web service confirmed. */
  disconnect(): Promise<boolean>;
  albums(): Promise<VarsheenAlbumsResult>;
  photos(albumId: string, pick: VarsheenPick): Promise<VarsheenPhotosResult>;
}

export interface VarsheenDownloadOptions {
  readonly signal: StopSignal;
  readonly takenAt: number | null;
  /** Bytes so far and the total, null when the size is not known. */
  readonly onBytes?: (loaded: number, total: number | null) => void;
}

/** Fetches one photo straight from the partner's image host into a platform file `F`. */
export interface VarsheenDownloader<F> {
  download(url: string, fileName: string, options: VarsheenDownloadOptions): Promise<F>;
}
