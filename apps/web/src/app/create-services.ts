import {
  assetBackupStore,
  AppInviteService,
  AlbumPlacesService,
  AppUpdateService,
  LocalFontsStore,
  NoticeCenter,
  PendingWork,
  quitAfterSaving,
  SettingsService,
  type SessionGateway,
} from "@quilmora/application";
import { inviteTarget, SITE_ORIGIN } from "@quilmora/domain";
import { LocalInviteMemory } from "../infrastructure/browser/app-invite-local";
import { IdbAlbumRepository } from "../infrastructure/albums/album-repo";
import { readAppInfo } from "../infrastructure/app-info";
import { DevAuthGateway } from "../infrastructure/auth/auth-dev";
import { HttpAuthGateway } from "../infrastructure/auth/auth-http";
import { BrowserStorageInfo } from "../infrastructure/browser/browser-storage-info";
import { DesktopAppUpdate } from "../infrastructure/desktop/desktop-app-update";
import { DesktopAppWindow } from "../infrastructure/desktop/desktop-app-window";
import { DesktopLibraryFolder } from "../infrastructure/desktop/desktop-library-folder";
import { desktopShell } from "../infrastructure/desktop/desktop-shell";
import { DesktopStorageInfo } from "../infrastructure/desktop/desktop-storage-info";
import {
  DesktopAlbumPlaces,
  desktopRefusal,
  LocalBroughtLog,
  SessionNoteMemory,
} from "../infrastructure/desktop/desktop-album-places";
import { DesktopSettingsStore } from "../infrastructure/desktop/settings-mirror";
import { installErrorJournal } from "../infrastructure/reporting/error-journal";
import { folderOutputSupported } from "../infrastructure/export/folder-output";
import { libraryUrls } from "../infrastructure/elements/library-urls";
import { noLibraryFolder } from "../infrastructure/browser/library-folder";
import { noAppUpdate } from "../infrastructure/browser/no-app-update";
import { LocalPrintPresetStore } from "../infrastructure/settings/print-presets-local";
import { LocalLastAlbumSpec } from "../infrastructure/albums/last-album-choice-local";
import { LocalImportLeftovers } from "../infrastructure/albums/import-leftovers-local";
import { LocalRecentAlbum } from "../infrastructure/albums/recent-album";
import { LocalRecentCommands } from "../infrastructure/settings/recent-commands-local";
import { LocalSettingsStore } from "../infrastructure/settings/settings-local";
import { STORAGE_KEYS } from "../infrastructure/storage/key-value";
import { followOtherTabsSwitch, HttpMetricsTracker } from "../infrastructure/reporting/metrics-http";
import { HttpNoticeGateway, LocalGuestNoticeRead } from "../infrastructure/reporting/notices-http";
import { randomId, systemClock } from "../infrastructure/system";
import { WebAppWindow } from "../infrastructure/browser/web-app-window";
import { crashWatch } from "../infrastructure/crash/crash-watch";
import { createSafeMode, watchAppWindow, watchImport } from "../infrastructure/crash/safe-mode";
import { DomScreenCapturer } from "../infrastructure/reporting/screen-capture";
import { WebCodecsFlipWriter } from "../infrastructure/flip-video/webcodecs-flip-writer";
import { setPerformanceMode } from "../infrastructure/workers/machine-profile";
import { LocalLayoutPrefsStore } from "../infrastructure/settings/layout-prefs-local";
import { personalAssetPreparer, renderSvg } from "../infrastructure/elements/personal-asset-prepare";
import { IdbPersonalAssetStore } from "../infrastructure/elements/personal-asset-store";
import { qrMatrix } from "../infrastructure/qr/qr-matrix";
import { createBrandServices } from "../infrastructure/brand/brand-services";
import { reviewImageUrl } from "../infrastructure/brand/review-image";
import { CanvasPromoComposer } from "../infrastructure/promo/canvas-promo-composer";
import { readTableFile } from "../infrastructure/yearbook/read-table-file";
import { PersonalAssetImages } from "@quilmora/renderer";
import { DesktopLocalFonts } from "../infrastructure/desktop/desktop-local-fonts";
import { WebLocalFonts } from "../infrastructure/browser/local-fonts";
import { createDesktopPhotoServices, createPhotoServices } from "./photo-services";
import { FsBackupFolder } from "../infrastructure/data-safety/fs-backup-folder";
import { FetchVarsheenDownloader } from "../infrastructure/varsheen/fetch-varsheen-downloader";
import { HttpVarsheenGateway } from "../infrastructure/varsheen/http-varsheen-gateway";
import { reviewImageBlob } from "../infrastructure/varsheen/review-image-blob";
import { createVarsheenAgent } from "../infrastructure/varsheen/varsheen-agent";
import { LocalAutoBackupPrefs } from "../infrastructure/data-safety/local-auto-backup-prefs";
import { AUTO_BACKUP_FOLDER, DesktopFolderTarget } from "../infrastructure/desktop/folder-target";
import { HttpPrinterDirectory } from "../infrastructure/printers/http-printer-directory";
import { LocalPrinterMemoStore, LocalProfileStore } from "../infrastructure/printers/local-printer-stores";
import { createPrintFileExport } from "../infrastructure/printers/print-file-export";
import { shrinkPhoto } from "../infrastructure/printers/shrink-photo";
import { XhrUploader } from "../infrastructure/printers/xhr-uploader";
import { LocalCommunityMemory } from "../infrastructure/community/community-memory-local";
import { HttpCommunityGateway } from "../infrastructure/community/http-community-gateway";
import { pagePreviewRenderer } from "../infrastructure/community/render-layout-preview";
import { HttpAdminGateway } from "../infrastructure/admin/http-admin-gateway";
import { qrDataUrl } from "../infrastructure/qr/qr-data-url";
import { createExportServices } from "./export-services";
import { lazyPsdReader } from "./psd-services";
import type { Services } from "./services";
import { createBugReportServices, startPageAutoBugReports } from "./bug-report-services";

/** Vite replaces this with a constant, so a release bundle drops the development gateway and its routes. */
const IS_DEV: boolean = import.meta.env.DEV;

/** Builds the page's services once. Inside the shell the desktop adapters are chosen for the page's whole life. */
export function createServices(): Services {
  const errorJournal = installErrorJournal();
  // The stores of the signed-in user read the owner through a getter at the moment of use.
  const owner = { id: "" };
  const shell = desktopShell();
  const desktop = shell !== null;

  const local = new LocalSettingsStore(desktop ? "desktop" : "web");
  const settings = desktop
    ? new SettingsService(new DesktopSettingsStore(local), "desktop")
    : new SettingsService(local, "web");

  const pendingWork = new PendingWork();
  const watch = crashWatch();
  const safeMode = createSafeMode(
    watch,
    (go) => pendingWork.depart("reload", go),
    () => globalThis.location.reload(),
  );
  const safe = safeMode.on;

  // The machine profile follows the setting from the start and after every change; safe mode keeps it light
  // without touching the stored setting.
  const applyPerformanceMode = () => setPerformanceMode(safe ? "light" : settings.get()["performance.mode"]);
  applyPerformanceMode();
  settings.subscribe(applyPerformanceMode);

  const appInfo = readAppInfo(desktopShell);
  const metrics = new HttpMetricsTracker(
    { get: () => settings.get()["privacy.metrics"], set: (on) => settings.set("privacy.metrics", on) },
    // The shell's gate wants the page's own cookie; its proxy sends metrics on without the sign-in.
    { credentials: desktop ? "same-origin" : "omit" },
  );
  // Switched off by any control, the queue goes at once.
  settings.subscribe(() => metrics.settingChanged());
  metrics.listen(window);
  followOtherTabsSwitch(window, STORAGE_KEYS.settings, {
    get: () => settings.get()["privacy.metrics"],
    set: (on) => settings.set("privacy.metrics", on, { undoable: false }),
  });
  const auth: SessionGateway = IS_DEV ? new DevAuthGateway() : new HttpAuthGateway();
  const markClean = () => watch?.guard.markClean();
  // Inside the shell the window may close right after quit: the pending work is saved first, and only a quit
  // that goes ahead marks the run clean.
  const appWindow = desktop
    ? quitAfterSaving(
        watchAppWindow(new DesktopAppWindow({ unsavedWork: () => pendingWork.hasPending() }), safeMode, markClean),
        pendingWork,
      )
    : watchAppWindow(new WebAppWindow(() => settings.get()["general.confirmCloseWhileExporting"]), safeMode, markClean);
  // Inside the shell the album count of this port's origin is kept told, from the start and after every change.
  const albumPlaces = desktop ? new DesktopAlbumPlaces() : null;
  void albumPlaces?.reportAlbums();
  const personalAssets = new IdbPersonalAssetStore(() => owner.id);
  const personalAssetImages = new PersonalAssetImages(personalAssets, renderSvg);

  const photos = (desktop ? createDesktopPhotoServices : createPhotoServices)({
    owner: () => owner.id,
    safe,
    assets: assetBackupStore(personalAssets, personalAssetPreparer),
  });
  // Personal images on spreads draw through the same cache as photos, on screen and in exports.
  photos.images.personal = personalAssetImages;
  const recentAlbum = new LocalRecentAlbum();

  startPageAutoBugReports({
    appInfo,
    settings,
    albums: new IdbAlbumRepository(),
    owner: () => owner.id,
    journal: errorJournal,
    safeMode: () => watch?.guard.safeMode ?? false,
    start: watch?.start ?? null,
    desktop,
  });

  const exportServices = createExportServices({ images: photos.images, urls: libraryUrls, desktop, safe });

  return {
    ...createBugReportServices(appInfo),
    ...photos,
    importPhoto: watchImport(photos.importPhoto, safeMode),
    ...exportServices,
    safeMode,
    screenCapture: new DomScreenCapturer(),
    auth,
    albums: photos.dataSafety.withHistory(
      albumPlaces ? albumPlaces.reporting(new IdbAlbumRepository()) : new IdbAlbumRepository(),
    ),
    autoBackup: {
      target: desktop ? new DesktopFolderTarget(AUTO_BACKUP_FOLDER) : new FsBackupFolder(),
      prefs: new LocalAutoBackupPrefs(),
    },
    settings,
    appWindow,
    isDesktop: desktop,
    albumPlaces: albumPlaces
      ? new AlbumPlacesService(albumPlaces, pendingWork, new SessionNoteMemory(), desktopRefusal, new LocalBroughtLog())
      : null,
    folderOutputSupported: desktop || folderOutputSupported(),
    // Safe mode does not reopen the last album; opening one still records it.
    recentAlbum: safe ? { get: () => null, set: (id) => recentAlbum.set(id) } : recentAlbum,
    errorJournal,
    storage: desktop ? new DesktopStorageInfo() : new BrowserStorageInfo(),
    libraryFolder: desktop ? new DesktopLibraryFolder() : noLibraryFolder,
    appInfo,
    pendingWork,
    lastAlbumSpec: new LocalLastAlbumSpec(),
    importLeftovers: new LocalImportLeftovers(),
    printPresets: new LocalPrintPresetStore(),
    recentCommands: new LocalRecentCommands(),
    appUpdate: new AppUpdateService(desktop ? new DesktopAppUpdate() : noAppUpdate, pendingWork),
    appInvite: desktop
      ? null
      : {
          service: new AppInviteService(new LocalInviteMemory(), systemClock),
          target: inviteTarget(globalThis.navigator.userAgent, globalThis.navigator.maxTouchPoints),
        },
    publicOrigin: desktop ? SITE_ORIGIN : globalThis.location.origin,
    id: randomId,
    clock: systemClock,
    setOwner: (ownerId) => {
      // Another account's previews must not stay on screen.
      if (ownerId !== owner.id) personalAssetImages.reset();
      owner.id = ownerId;
    },
    isDev: IS_DEV,
    layoutPrefs: new LocalLayoutPrefsStore(),
    personalAssets,
    personalAssetPreparer,
    personalAssetImages,
    qrMatrix,
    flipVideo: () => new WebCodecsFlipWriter(),
    brand: createBrandServices(),
    reviewImageUrl,
    promo: new CanvasPromoComposer(),
    localFonts: new LocalFontsStore(desktop ? new DesktopLocalFonts() : new WebLocalFonts()),
    metrics,
    notices: new NoticeCenter(new HttpNoticeGateway(), new LocalGuestNoticeRead()),
    psdReader: lazyPsdReader(() =>
      import("../infrastructure/psd/psd-reader").then((module) => module.createPsdReader()),
    ),
    varsheen: new HttpVarsheenGateway(),
    varsheenDownloader: new FetchVarsheenDownloader(),
    varsheenAgent: createVarsheenAgent(desktop),
    reviewImageBlob,
    readTableFile,
    printers: new HttpPrinterDirectory(),
    printerMemos: new LocalPrinterMemoStore(),
    profiles: new LocalProfileStore(),
    uploader: new XhrUploader(),
    shrinkPhoto: (file) => shrinkPhoto(file),
    printFileExport: createPrintFileExport({ exportDeps: exportServices.exportDeps, appWindow }),
    community: new HttpCommunityGateway(),
    renderLayoutPreview: pagePreviewRenderer(photos.images, photos.ensureFonts),
    communityMemory: new LocalCommunityMemory(),
    admin: new HttpAdminGateway(),
    qrDataUrl,
  };
}
