import type {
  AdminGateway,
  AlbumPlacesService,
  AutoBackupPrefsStore,
  CommunityGateway,
  PreviewRenderer,
  AutoBackupTarget,
  AppUpdateService,
  AppInviteService,
  CoreServices,
  ErrorJournal,
  FlipVideoWriter,
  LastAlbumSpecStore,
  PendingWork,
  PrintPresetStore,
  RecentCommandsStore,
  SessionGateway,
  SettingsService,
  LayoutPrefsStore,
  PersonalAssetPreparer,
  PersonalAssetServices,
  LocalFontsStore,
  ScreenCapturer,
  Raster,
  MetricsTracker,
  NoticeCenter,
  PromoComposer,
  VarsheenAgent,
  VarsheenDownloader,
  VarsheenGateway,
  FileUploader,
  ImportLeftoversStore,
  PrinterDirectory,
  PrinterMemoStore,
  PrintFileExport,
  ProfileStore,
} from "@quilmora/application";
import type { InviteTarget, QrMatrix } from "@quilmora/domain";
import type { PersonalAssetImages } from "@quilmora/renderer";
import type { CommunityMemory } from "../infrastructure/community/community-memory-local";
import type { SafeMode } from "../infrastructure/crash/safe-mode";
import type { BrandServices } from "../infrastructure/brand/brand-services";
import type { ExportServices } from "./export-services";
import type { PhotoServices } from "./photo-services";
import type { BugReportServices } from "./bug-report-services";
import type { EndablePsdReader } from "./psd-services";

/**
 * The one record of adapters the page's screens see, built once per page load. It holds the members whose
 * subsystems exist in this build; the others join it as they are built, so no member stands in for a missing one.
 */
export interface Services extends CoreServices, PhotoServices, ExportServices, BugReportServices {
  /** The sign-in gateway; in development builds it also offers the development sign-in and mailbox. */
  readonly auth: SessionGateway;
  readonly settings: SettingsService;
  readonly errorJournal: ErrorJournal;
  readonly pendingWork: PendingWork;
  /** Each album's imports that a departure or the page's end cut short, told the next time it is shown. */
  readonly importLeftovers: ImportLeftoversStore;
  /** The new-album page's last choice of shape, size, binding and bleed. */
  readonly lastAlbumSpec: LastAlbumSpecStore;
  /** The commands run last from the editor's command search. */
  readonly recentCommands: RecentCommandsStore;
  readonly appUpdate: AppUpdateService;
  /** The web version's invitation to the desktop application; null inside the shell, where nothing invites. */
  readonly appInvite: { readonly service: AppInviteService; readonly target: InviteTarget | null } | null;
  /** The user's saved print presets on this machine. */
  readonly printPresets: PrintPresetStore;
  /** Running inside the desktop shell; fixed for the page's life. */
  readonly isDesktop: boolean;
  /** Where the albums are under the shell's ports, and the restarts and carry-over that reach them; null outside the shell. */
  readonly albumPlaces: AlbumPlacesService | null;
  /** Exports can be written straight into a folder: always inside the shell, in browsers that allow it. */
  readonly folderOutputSupported: boolean;
  /** The origin put into links that leave the machine. */
  readonly publicOrigin: string;
  /** The signed-in user's id, or empty text on sign-out. */
  readonly setOwner: (ownerId: string) => void;
  /** A development build: turns on the development sign-in. */
  readonly isDev: boolean;
  /** The user's saved layouts, favourites and layout use, per account on this machine. */
  readonly layoutPrefs: LayoutPrefsStore;
  /** My images of the current account. */
  readonly personalAssets: PersonalAssetServices;
  readonly personalAssetPreparer: PersonalAssetPreparer;
  /** My images as the renderer draws them; an image cache takes it as its `personal` member. */
  readonly personalAssetImages: PersonalAssetImages;
  /** The modules of a link's QR code at error correction level M; the generator loads on first use. */
  readonly qrMatrix: (text: string) => Promise<QrMatrix>;
  /** A new writer for each page-flip video. */
  readonly flipVideo: () => FlipVideoWriter;
  /** The fonts installed on the computer, read once per session when the user asks. */
  readonly localFonts: LocalFontsStore;
  /** Fixed for the run at start; heavy work reports its busy phases through it. */
  readonly safeMode: SafeMode;
  /** The visible page for a bug report, without the report dialog. */
  readonly screenCapture: ScreenCapturer;
  /** Reads PSD files for My layouts; loaded on the first import, `end` stops its work between dialogs. */
  readonly psdReader: EndablePsdReader;
  /** Automatic backups: the chosen folder and the preferences of this machine. */
  readonly autoBackup: { readonly target: AutoBackupTarget; readonly prefs: AutoBackupPrefsStore };
  /** The studio's logo and mark settings on this machine, logo files and the mark's preview. */
  readonly brand: BrandServices;
  /** A small rendered spread as a JPEG data URL of the given quality (review files, partner proofs). */
  readonly reviewImageUrl: (raster: Raster, quality: number) => Promise<string>;
  /** Anonymous usage counting; its switch is the setting `privacy.metrics`. */
  readonly metrics: MetricsTracker;
  /** The current viewer's notices. */
  readonly notices: NoticeCenter;
  /** Composes the social cover and mockup images from rendered spreads. */
  readonly promo: PromoComposer;
  /** The partner photo service, read through the maker's web service. */
  readonly varsheen: VarsheenGateway;
  /** Photos straight from the partner's image hosts. */
  readonly varsheenDownloader: VarsheenDownloader<File>;
  /** The partner's agent folder and its full path, for proofs. */
  readonly varsheenAgent: VarsheenAgent;
  /** A rendered spread as a review JPEG file (partner proofs). */
  readonly reviewImageBlob: (raster: Raster) => Promise<Blob>;
  /** Rows of cells of a class-list file (XLSX, CSV, TSV or TXT); fails with a message shown as it is. */
  readonly readTableFile: (file: File) => Promise<string[][]>;
  /** The maker's directory of print labs, lab sign-up and print-file tickets. */
  readonly printers: PrinterDirectory;
  /** Favourite labs and last orders, per account on this machine. */
  readonly printerMemos: PrinterMemoStore;
  /** The photographer's details for order e-mails, per account on this machine. */
  readonly profiles: ProfileStore;
  /** Puts a print file straight to the object store's pre-signed address. */
  readonly uploader: FileUploader;
  /** A sign-up photo as a JPEG of at most 1,600 px on its long side, in base64. */
  readonly shrinkPhoto: (file: Blob) => Promise<string>;
  /** The print export kept in memory for uploading; marks the window as exporting while it runs. */
  readonly printFileExport: PrintFileExport;
  /** The community library of shared layouts on the maker's web service. */
  readonly community: CommunityGateway;
  /** A layout's image for sharing, as base64, once its fonts are in. */
  readonly renderLayoutPreview: PreviewRenderer;
  /** Acknowledged rejections and the sharing invitation's switch on this computer. */
  readonly communityMemory: CommunityMemory;
  /** The administration console's API; inside the shell the proxy refuses it, so reads are empty and actions fail. */
  readonly admin: AdminGateway;
  /** A QR code as a PNG data address, drawn here so the text is never sent anywhere. */
  readonly qrDataUrl: (text: string) => Promise<string>;
}
