import {
  assetBackupStore,
  AppUpdateService,
  LocalFontsStore,
  PendingWork,
  quitAfterSaving,
  SettingsService,
  type SessionGateway,
} from "@quilmora/application";
import { SITE_ORIGIN } from "@quilmora/domain";
import { IdbAlbumRepository } from "../infrastructure/album-repo";
import { readAppInfo } from "../infrastructure/app-info";
import { DevAuthGateway } from "../infrastructure/auth-dev";
import { HttpAuthGateway } from "../infrastructure/auth-http";
import { BrowserStorageInfo } from "../infrastructure/browser-storage-info";
import { DesktopAppUpdate } from "../infrastructure/desktop/desktop-app-update";
import { DesktopAppWindow } from "../infrastructure/desktop/desktop-app-window";
import { DesktopLibraryFolder } from "../infrastructure/desktop/desktop-library-folder";
import { desktopShell } from "../infrastructure/desktop/desktop-shell";
import { DesktopStorageInfo } from "../infrastructure/desktop/desktop-storage-info";
import { movedPort, SessionMovedPortNotice } from "../infrastructure/desktop/moved-port";
import { DesktopSettingsStore } from "../infrastructure/desktop/settings-mirror";
import { installErrorJournal } from "../infrastructure/error-journal";
import { folderOutputSupported } from "../infrastructure/export/folder-output";
import { libraryUrls } from "../infrastructure/library-urls";
import { noLibraryFolder } from "../infrastructure/library-folder";
import { noAppUpdate } from "../infrastructure/no-app-update";
import { LocalPrintPresetStore } from "../infrastructure/print-presets-local";
import { LocalLastAlbumSpec } from "../infrastructure/last-album-choice-local";
import { LocalRecentAlbum } from "../infrastructure/recent-album";
import { LocalRecentCommands } from "../infrastructure/recent-commands-local";
import { LocalSettingsStore } from "../infrastructure/settings-local";
import { randomId, systemClock } from "../infrastructure/system";
import { WebAppWindow } from "../infrastructure/web-app-window";
import { setPerformanceMode } from "../infrastructure/workers/machine-profile";
import { LocalLayoutPrefsStore } from "../infrastructure/layout-prefs-local";
import { personalAssetPreparer, renderSvg } from "../infrastructure/personal-asset-prepare";
import { IdbPersonalAssetStore } from "../infrastructure/personal-asset-store";
import { qrMatrix } from "../infrastructure/qr-matrix";
import { PersonalAssetImages } from "@quilmora/renderer";
import { DesktopLocalFonts } from "../infrastructure/desktop/desktop-local-fonts";
import { WebLocalFonts } from "../infrastructure/local-fonts";
import { createDesktopPhotoServices, createPhotoServices } from "./photo-services";
import { FsBackupFolder } from "../infrastructure/data-safety/fs-backup-folder";
import { LocalAutoBackupPrefs } from "../infrastructure/data-safety/local-auto-backup-prefs";
import { AUTO_BACKUP_FOLDER, DesktopFolderTarget } from "../infrastructure/desktop/folder-target";
import { createExportServices } from "./export-services";
import type { Services } from "./services";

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

  // The machine profile follows the setting from the start and after every change.
  const applyPerformanceMode = () => setPerformanceMode(settings.get()["performance.mode"]);
  applyPerformanceMode();
  settings.subscribe(applyPerformanceMode);

  const appInfo = readAppInfo(desktopShell);
  const pendingWork = new PendingWork();
  const auth: SessionGateway = IS_DEV ? new DevAuthGateway() : new HttpAuthGateway();
  // Inside the shell the window may close right after quit: the pending work is saved first.
  const appWindow = desktop
    ? quitAfterSaving(new DesktopAppWindow(), pendingWork)
    : new WebAppWindow(() => settings.get()["general.confirmCloseWhileExporting"]);
  const port = desktop ? movedPort(globalThis.location) : null;
  const personalAssets = new IdbPersonalAssetStore(() => owner.id);
  const personalAssetImages = new PersonalAssetImages(personalAssets, renderSvg);

  const photos = (desktop ? createDesktopPhotoServices : createPhotoServices)({
    owner: () => owner.id,
    assets: assetBackupStore(personalAssets, personalAssetPreparer),
  });

  return {
    ...photos,
    ...createExportServices({ images: photos.images, urls: libraryUrls, desktop }),
    auth,
    albums: photos.dataSafety.withHistory(new IdbAlbumRepository()),
    autoBackup: {
      target: desktop ? new DesktopFolderTarget(AUTO_BACKUP_FOLDER) : new FsBackupFolder(),
      prefs: new LocalAutoBackupPrefs(),
    },
    settings,
    appWindow,
    isDesktop: desktop,
    movedPort: port === null ? null : new SessionMovedPortNotice(port),
    folderOutputSupported: desktop || folderOutputSupported(),
    recentAlbum: new LocalRecentAlbum(),
    errorJournal,
    storage: desktop ? new DesktopStorageInfo() : new BrowserStorageInfo(),
    libraryFolder: desktop ? new DesktopLibraryFolder() : noLibraryFolder,
    appInfo,
    pendingWork,
    lastAlbumSpec: new LocalLastAlbumSpec(),
    printPresets: new LocalPrintPresetStore(),
    recentCommands: new LocalRecentCommands(),
    appUpdate: new AppUpdateService(desktop ? new DesktopAppUpdate() : noAppUpdate, pendingWork),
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
    localFonts: new LocalFontsStore(desktop ? new DesktopLocalFonts() : new WebLocalFonts()),
  };
}
