// Where the page's albums are inside the desktop shell. The page's origin, and with it every album the web view
// stores, follows the shell's port: a run on a fall-back port (another program held the usual one) keeps its
// albums under that port. The shell knows which ports hold stored data; the page says what to show about them.
import type { FileData } from "../ports/file-data";

/** A port whose origin holds the page's stored data in the shell's browser profile. */
export interface StoredPlace {
  readonly port: number;
  /** The albums the page last reported there; null when it never did (a run of an older version). */
  readonly albums: number | null;
  /** Its albums were carried over to the usual port, and their number has not changed since. */
  readonly carried: boolean;
}

export type CarryStage = "collect" | "deliver";

/** A carry-over in progress: the run on `from` backs the albums up, then the run on `to` opens the backups. */
export interface CarryOverState {
  readonly from: number;
  readonly to: number;
  readonly stage: CarryStage;
  /** The backups waiting for the run that delivers. */
  readonly files: readonly string[];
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
  collected(): Promise<void>;
  readCarried(name: string): Promise<FileData>;
  /** Ends the carry-over and drops its backups; `carried` when every album arrived. */
  endCarry(carried: boolean): Promise<void>;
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
 * The note for this run. Albums gather on the usual port, so only its run announces albums elsewhere (the port
 * with most albums first; one not reported counts as holding some). A new profile holds nothing, and says nothing.
 */
export function placesNote(status: PlacesStatus): PlacesNote {
  const { port, usualPort, carry } = status;
  if (carry) {
    const here = carry.stage === "collect" ? carry.from : carry.to;
    return { kind: "carry", role: port === here ? carry.stage : "astray", carry };
  }
  if (port === usualPort) {
    const [first] = status.places
      .filter((place) => place.port !== port && !place.carried && holdsAlbums(place))
      .sort((a, b) => (b.albums ?? 0) - (a.albums ?? 0) || a.port - b.port);
    return first ? { kind: "elsewhere", port: first.port, albums: first.albums } : { kind: "none" };
  }
  if (status.requested) return { kind: "visiting", port, usualPort };
  const usual = status.places.find((place) => place.port === usualPort);
  return usual && holdsAlbums(usual) ? { kind: "moved", port, usualPort } : { kind: "none" };
}
