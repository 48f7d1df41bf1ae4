import { t } from "@quilmora/i18n";
import { lazy, Suspense, useEffect, type ReactNode } from "react";
import { BrowserRouter, Navigate, Route, Routes, useLocation } from "react-router";
import { useServices, useSession } from "../ui/app-context";
import { CloseGuard } from "../ui/close-guard";
import { ErrorBoundary } from "../ui/error-boundary";
import { GlobalErrors } from "../ui/global-errors";
import { MovedPortNote } from "../ui/moved-port-note";
import { NotFoundPage } from "../ui/pages/not-found-page";
import { SessionOffline } from "../ui/session-offline";
import { SafeModeHost } from "../ui/reliability/safe-mode-host";
import { BugReportHost } from "../ui/reliability/bug-report-host";
import { SettingsAddress } from "../ui/settings/settings-address";
import { SettingsDialogHost } from "../ui/settings/settings-dialog-host";
import { SettingsDialogProvider } from "../ui/settings/settings-dialog-state";
import { SettingsHotkey } from "../ui/settings/settings-hotkey";
import { SignInPage } from "../ui/pages/sign-in-page";
import type { UnavailableScreen } from "../ui/pages/unavailable-page";
import { isMacPlatform, setMacKeys } from "../ui/shortcuts";
import { SpinnerPage } from "../ui/spinner";
import { UpdateCorner } from "../ui/update-corner";
import { signInPath } from "./return-path";

/** Screens loaded when first shown. */
const UnavailablePage = lazy(() => import("../ui/pages/unavailable-page"));
const NewAlbumPage = lazy(() => import("../ui/pages/new-album-page"));
const HomePage = lazy(() => import("../ui/pages/home-page"));
const PhotosPage = lazy(() => import("../ui/pages/photos-page"));
const EditorPage = lazy(() => import("../ui/editor/editor-route"));
const ExportPage = lazy(() => import("../ui/export/export-page"));
const PrinterSignupPage = lazy(() => import("../ui/printers/printer-signup-page"));
const AdminApp = lazy(() => import("../ui/admin/admin-app"));

function Later({ screen }: { screen: UnavailableScreen }) {
  return <UnavailablePage screen={screen} />;
}

/**
 * Signed-out visitors go to the sign-in page, which brings them back to this path afterwards. When the service
 * gave no answer in time, they stay here with a note and a retry.
 */
export function RequireAuth({ children }: { children: ReactNode }) {
  const { user, loading, offline } = useSession();
  const { pathname } = useLocation();
  if (loading) return <SpinnerPage label={t("Đang kiểm tra đăng nhập…")} />;
  if (!user && offline) return <SessionOffline />;
  if (!user) return <Navigate to={signInPath(pathname)} replace />;
  return children;
}

/** The shell's presence as a hook on the root element, fixed for the page's life like the adapters. */
function useShellMark(isDesktop: boolean) {
  useEffect(() => {
    document.documentElement.dataset.shell = isDesktop ? "desktop" : "web";
  }, [isDesktop]);
}

export function App() {
  const { appInfo, isDesktop } = useServices();
  setMacKeys(isMacPlatform(appInfo.shell?.platform ?? null));
  useShellMark(isDesktop);
  return (
    <BrowserRouter>
      <SettingsDialogProvider>
        <GlobalErrors />
        <BugReportHost />
        <MovedPortNote />
        <SettingsHotkey />
        <SettingsDialogHost />
        <CloseGuard />
        <UpdateCorner />
        <SafeModeHost />
        <ErrorBoundary>
          <Suspense fallback={<SpinnerPage label={t("Đang tải…")} />}>
            <Routes>
              <Route path="/" element={<Navigate to="/album" replace />} />
              <Route path="/dang-nhap" element={<SignInPage />} />
              <Route
                path="/album"
                element={
                  <RequireAuth>
                    <HomePage />
                  </RequireAuth>
                }
              />
              <Route
                path="/album/moi"
                element={
                  <RequireAuth>
                    <NewAlbumPage />
                  </RequireAuth>
                }
              />
              <Route
                path="/album/:albumId/anh"
                element={
                  <RequireAuth>
                    <PhotosPage />
                  </RequireAuth>
                }
              />
              <Route
                path="/album/:albumId/xuat"
                element={
                  <RequireAuth>
                    <ExportPage />
                  </RequireAuth>
                }
              />
              <Route
                path="/album/:albumId"
                element={
                  <RequireAuth>
                    <EditorPage />
                  </RequireAuth>
                }
              />
              <Route
                path="/cai-dat"
                element={
                  <RequireAuth>
                    <SettingsAddress>
                      <HomePage />
                    </SettingsAddress>
                  </RequireAuth>
                }
              />
              <Route path="/ngung-nhan-thu" element={<Later screen="unsubscribe" />} />
              <Route path="/nha-in/dang-ky" element={<PrinterSignupPage />} />
              <Route path="/quan-tri/*" element={<AdminApp />} />
              <Route path="*" element={<NotFoundPage />} />
            </Routes>
          </Suspense>
        </ErrorBoundary>
      </SettingsDialogProvider>
    </BrowserRouter>
  );
}
