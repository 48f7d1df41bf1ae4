// Where the page's albums are inside the desktop shell. The page's origin, and with it every album the web view
// stores, follows the shell's port: a run on a fall-back port (another program held the usual one) keeps its
// albums under that port. The shell knows which ports hold stored data; the page says what to show about them.
import type { ErrorCode } from "../errors/error-catalog";
import type { FileData } from "../ports/file-data";

/** One account's albums under a port. */
export interface AccountAlbums {
  /** The owner the albums carry. */
  readonly account: string;
  readonly albums: number;
  /** How many of them the last carry-over from there brought to the usual port; the others are still to bring. */
  readonly brought: number;
}

/** A port whose origin holds the page's stored data in the shell's browser profile. */
export interface StoredPlace {
  readonly port: number;
  /** The albums the page last reported there, whoever owns them; null when it never did. */
  readonly albums: number | null;
  /** The same per account; null when no run there counted them so (a run of an older version). */
  readonly accounts: readonly AccountAlbums[] | null;
}

/** An album the run that collects could not back up: it stays under its port. */
export interface LeftBehind {
  readonly name: string;
  readonly code: ErrorCode;
}

/** What the run that collected says of its port's albums. */
export interface CollectedAlbums {
  /** The account whose albums were backed up. */
  readonly account: string;
  readonly left: readonly LeftBehind[];
}

export type CarryStage = "collect" | "deliver";

/** A carry-over in progress: the run on `from` backs the albums up, then the run on `to` opens the backups. */
export interface CarryOverState {
  readonly from: number;
  readonly to: number;
  readonly stage: CarryStage;
  /** The backups waiting for the run that delivers. */
  readonly files: readonly string[];
  /** The albums the run that collected left behind, named to the run that delivers. */
  readonly left: readonly LeftBehind[];
}

export interface PlacesStatus {
  /** This run's port. */
  readonly port: number;
  readonly usualPort: number;
  /** This run is on the port that the restart before it asked for. */
  readonly requested: boolean;
  readonly places: readonly StoredPlace[];
  readonly carry: CarryOverState | null;
}

/** The shell's side. Each call fails when the shell refuses or cannot be reached. */
export interface AlbumPlacesPort {
  status(): Promise<PlacesStatus>;
  /** This run ends and the program starts again on `port`. */
  restart(port: number): Promise<void>;
  /** Starts bringing the albums under `from` to the usual port; true when this run restarts for it. */
  startCarry(from: number): Promise<boolean>;
  putCarried(name: string, data: FileData): Promise<void>;
  /** The backups are done: the run restarts on the usual port to deliver them. */
  collected(albums: CollectedAlbums): Promise<void>;
  readCarried(name: string): Promise<FileData>;
  /**
   * Ends the carry-over and drops its backups. `arrived`: how many of the account's albums it carried are now on
   * the usual port, brought or there already; null when the carry-over is given up.
   */
  endCarry(arrived: number | null): Promise<void>;
}

/** What this run says about the albums' places. */
export type PlacesNote =
  | { readonly kind: "none" }
  /** On the usual port: another port holds albums not shown here. */
  | { readonly kind: "elsewhere"; readonly port: number; readonly albums: number | null }
  /** On a fall-back port: albums under the usual port are out of sight for this run. */
  | { readonly kind: "moved"; readonly port: number; readonly usualPort: number }
  /** On the port a restart asked for, to reach the albums there. */
  | { readonly kind: "visiting"; readonly port: number; readonly usualPort: number }
  /** A carry-over in progress: this run collects, delivers, or is not where the carry-over needs it ("astray"). */
  | { readonly kind: "carry"; readonly role: "collect" | "deliver" | "astray"; readonly carry: CarryOverState };

const holdsAlbums = (place: StoredPlace) => place.albums === null || place.albums > 0;

/**
 * The account's albums under a place that are not carried yet: a number, null when they may exist but were never
 * counted per account, 0 for none.
 */
function uncarried(place: StoredPlace, account: string): number | null {
  if (!place.accounts) return holdsAlbums(place) ? null : 0;
  const own = place.accounts.find((entry) => entry.account === account);
  return own ? Math.max(0, own.albums - own.brought) : 0;
}

/**
 * The note for this run and the signed-in account (null before sign-in). Albums gather on the usual port, so only
 * its run announces albums elsewhere: the account's own, since a carry-over brings only those (the port with most
 * albums first; albums never counted per account may be the account's). A new profile holds nothing, and says
 * nothing.
 */
export function placesNote(status: PlacesStatus, account: string | null): PlacesNote {
  const { port, usualPort, carry } = status;
  if (carry) {
    const here = carry.stage === "collect" ? carry.from : carry.to;
    return { kind: "carry", role: port === here ? carry.stage : "astray", carry };
  }
  if (port === usualPort) {
    if (account === null) return { kind: "none" };
    const [first] = status.places
      .filter((place) => place.port !== port)
      .map((place) => ({ port: place.port, albums: uncarried(place, account) }))
      .filter((place) => place.albums !== 0)
      .sort((a, b) => (b.albums ?? 0) - (a.albums ?? 0) || a.port - b.port);
    return first ? { kind: "elsewhere", port: first.port, albums: first.albums } : { kind: "none" };
  }
  if (status.requested) return { kind: "visiting", port, usualPort };
  const usual = status.places.find((place) => place.port === usualPort);
  return usual && holdsAlbums(usual) ? { kind: "moved", port, usualPort } : { kind: "none" };
}
