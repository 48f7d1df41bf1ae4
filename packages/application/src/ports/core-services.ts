import type { AlbumRepository } from "./album-repository";
import type { AppInfo } from "./app-info";
import type { AppWindow } from "./app-window";
import type { SessionGateway } from "./auth-gateway";
import type { Clock } from "./clock";
import type { IdGenerator } from "./id-generator";
import type { LibraryFolderPicker } from "./library-folder";
import type { RecentAlbumStore } from "./recent-album";
import type { StorageInfo } from "./storage-info";

/** The members of the page's `Services` bundle that the album core provides. */
export interface CoreServices {
  readonly auth: SessionGateway;
  readonly albums: AlbumRepository;
  readonly appWindow: AppWindow;
  readonly recentAlbum: RecentAlbumStore;
  readonly storage: StorageInfo;
  /** Null where no picker can reach the folder, so no control offers a choice that would do nothing. */
  readonly libraryFolder: LibraryFolderPicker | null;
  readonly appInfo: AppInfo;
  readonly id: IdGenerator;
  readonly clock: Clock;
}
