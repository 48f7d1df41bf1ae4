import { t } from "@quilmora/i18n";
import { lazy, Suspense, useEffect, type ComponentType, type ReactNode } from "react";
import { BrowserRouter, Navigate, Route, Routes, useLocation } from "react-router";
import { useServices, useSession } from "../ui/app-context";
import { AlbumsElsewhereNote } from "../ui/album-places/albums-elsewhere-note";
import { CarryOverGate, CarryOverSummary } from "../ui/album-places/carry-over-gate";
import { CloseGuard } from "../ui/shell/close-guard";
import { DepartureNote } from "../ui/shell/departure-note";
import { ErrorBoundary } from "../ui/errors/error-boundary";
import { GlobalErrors } from "../ui/errors/global-errors";
import { MovedPortNote } from "../ui/album-places/moved-port-note";
import { NotFoundPage } from "../ui/pages/not-found-page";
import { SessionOffline } from "../ui/errors/session-offline";
import { SafeModeHost } from "../ui/reliability/safe-mode-host";
import { BugReportHost } from "../ui/reliability/bug-report-host";
import { SettingsAddress } from "../ui/settings/settings-address";
import { SettingsDialogHost } from "../ui/settings/settings-dialog-host";
import { SettingsDialogProvider } from "../ui/settings/settings-dialog-state";
import { SettingsHotkey } from "../ui/settings/settings-hotkey";
import { SignInPage } from "../ui/pages/sign-in-page";
import type { UnavailableScreen } from "../ui/pages/unavailable-page";
import { isMacPlatform, setMacKeys } from "../ui/shortcuts";
import { SpinnerPage } from "../ui/kit/spinner";
import { UpdateCorner } from "../ui/shell/update-corner";
import { signInPath } from "./return-path";

/** A signed-in screen, loaded when first shown; `preload` fetches its code ahead, while the session is checked. */
function guarded(load: () => Promise<{ default: ComponentType }>) {
  return Object.assign(lazy(load), {
    // A failed load is the screen's own to report, when it is shown.
    preload: () => void load().catch(() => undefined),
  });
}

/** Screens loaded when first shown. */
const UnavailablePage = lazy(() => import("../ui/pages/unavailable-page"));
const NewAlbumPage = guarded(() => import("../ui/pages/new-album-page"));
const HomePage = guarded(() => import("../ui/pages/home-page"));
const PhotosPage = guarded(() => import("../ui/pages/photos-page"));
const EditorPage = guarded(() => import("../ui/editor/editor-route"));
const ExportPage = guarded(() => import("../ui/export/export-page"));
const PrinterSignupPage = lazy(() => import("../ui/printers/printer-signup-page"));
const AdminApp = lazy(() => import("../ui/admin/admin-app"));

/**
 * The development pages exist only in development builds: in a release build this is null, so the bundle carries
 * neither the pages nor their routes.
 */
const DevPages = import.meta.env.DEV
  ? {
      Mailbox: lazy(() => import("../ui/dev/dev-mailbox-page")),
      /** Signed-in pages of the library's catalogues. */
      galleries: [
        ["/dev/mau", guarded(() => import("../ui/dev/dev-galleries").then((p) => ({ default: p.DevLayoutsPage })))],
        ["/dev/bia", guarded(() => import("../ui/dev/dev-galleries").then((p) => ({ default: p.DevCoversPage })))],
        ["/dev/typo", guarded(() => import("../ui/dev/dev-galleries").then((p) => ({ default: p.DevTyposPage })))],
      ] as const,
    }
  : null;

function Later({ screen }: { screen: UnavailableScreen }) {
  return <UnavailablePage screen={screen} />;
}

/**
 * Signed-out visitors go to the sign-in page, which brings them back to this path afterwards. After a sign-out it
 * brings nobody back, since the next to sign in may be another account: this redirect is drawn as the user leaves
 * and replaces the sign-out's own way to the sign-in page. When the service gave no answer in time, they stay here
 * with a note and a retry. `preload` starts loading the screen's code while the session is checked, so that the
 * two waits overlap.
 */
export function RequireAuth({ children, preload }: { children: ReactNode; preload?: () => void }) {
  const { user, loading, offline, signedOut } = useSession();
  const { pathname } = useLocation();
  useEffect(() => {
    if (loading) preload?.();
  }, [loading, preload]);
  if (loading) return <SpinnerPage label={t("Đang kiểm tra đăng nhập…")} />;
  if (!user && offline) return <SessionOffline />;
  if (!user) return <Navigate to={signedOut ? "/dang-nhap" : signInPath(pathname)} replace />;
  return children;
}

/** The shell's presence as a hook on the root element, fixed for the page's life like the adapters. */
function useShellMark(isDesktop: boolean) {
  useEffect(() => {
    document.documentElement.dataset.shell = isDesktop ? "desktop" : "web";
  }, [isDesktop]);
}

export function App() {
  const { appInfo, isDesktop, isDev } = useServices();
  setMacKeys(isMacPlatform(appInfo.shell?.platform ?? null));
  useShellMark(isDesktop);
  return (
    <BrowserRouter>
      <SettingsDialogProvider>
        <GlobalErrors />
        <BugReportHost />
        <MovedPortNote />
        <AlbumsElsewhereNote />
        <CarryOverSummary />
        <SettingsHotkey />
        <SettingsDialogHost />
        <CloseGuard />
        <DepartureNote />
        <UpdateCorner />
        <SafeModeHost />
        <ErrorBoundary>
          <CarryOverGate>
            <Suspense fallback={<SpinnerPage label={t("Đang tải…")} />}>
              <Routes>
                <Route path="/" element={<Navigate to="/album" replace />} />
                <Route path="/dang-nhap" element={<SignInPage />} />
                <Route
                  path="/album"
                  element={
                    <RequireAuth preload={HomePage.preload}>
                      <HomePage />
                    </RequireAuth>
                  }
                />
                <Route
                  path="/album/moi"
                  element={
                    <RequireAuth preload={NewAlbumPage.preload}>
                      <NewAlbumPage />
                    </RequireAuth>
                  }
                />
                <Route
                  path="/album/:albumId/anh"
                  element={
                    <RequireAuth preload={PhotosPage.preload}>
                      <PhotosPage />
                    </RequireAuth>
                  }
                />
                <Route
                  path="/album/:albumId/xuat"
                  element={
                    <RequireAuth preload={ExportPage.preload}>
                      <ExportPage />
                    </RequireAuth>
                  }
                />
                <Route
                  path="/album/:albumId"
                  element={
                    <RequireAuth preload={EditorPage.preload}>
                      <EditorPage />
                    </RequireAuth>
                  }
                />
                <Route
                  path="/cai-dat"
                  element={
                    <RequireAuth preload={HomePage.preload}>
                      <SettingsAddress>
                        <HomePage />
                      </SettingsAddress>
                    </RequireAuth>
                  }
                />
                <Route path="/ngung-nhan-thu" element={<Later screen="unsubscribe" />} />
                <Route path="/nha-in/dang-ky" element={<PrinterSignupPage />} />
                <Route path="/quan-tri/*" element={<AdminApp />} />
                {isDev && DevPages ? (
                  <>
                    <Route path="/dev/hop-thu" element={<DevPages.Mailbox />} />
                    {DevPages.galleries.map(([path, Gallery]) => (
                      <Route
                        key={path}
                        path={path}
                        element={
                          <RequireAuth preload={Gallery.preload}>
                            <Gallery />
                          </RequireAuth>
                        }
                      />
                    ))}
                  </>
                ) : null}
                <Route path="*" element={<NotFoundPage />} />
              </Routes>
            </Suspense>
          </CarryOverGate>
        </ErrorBoundary>
      </SettingsDialogProvider>
    </BrowserRouter>
  );
}
