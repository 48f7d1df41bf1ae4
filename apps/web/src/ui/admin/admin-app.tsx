import type { AdminMe, AdminPerm } from "@quilmora/domain";
import { lazy, Suspense, useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { Navigate, NavLink, Route, Routes, useLocation } from "react-router";
import { LogoArt } from "../kit/logo-art";
import { PageMeta } from "../kit/page-meta";
import { Spinner, SpinnerPage } from "../kit/spinner";
import { AdminCtx, useAdminGateway, type AdminContext, type AskOptions } from "./admin-context";
import { ROLE } from "./admin-format";
import { AdminLogin } from "./admin-login";
import { ConfirmAction } from "./confirm-action";
import "./admin.css";

const AdminOverviewPage = lazy(() => import("./admin-overview"));
const AdminUsersPage = lazy(() => import("./admin-users"));
const AdminAdminsPage = lazy(() => import("./admin-admins"));
const AdminAuditPage = lazy(() => import("./admin-audit"));
const AdminPrintersPage = lazy(() => import("./admin-moderation-printers"));
const AdminCommunityPage = lazy(() => import("./admin-moderation-community"));
const AdminBugsPage = lazy(() => import("./admin-bugs"));
const AdminNoticesPage = lazy(() => import("./admin-notices"));

const TITLE = "Quản trị";
export const NO_SUCH_PAGE = "Không có trang này.";

interface NavEntry {
  readonly path: string;
  readonly label: string;
  readonly perm: AdminPerm;
}

export const ADMIN_NAV: readonly NavEntry[] = [
  { path: "tong-quan", label: "Tổng quan", perm: "overview.view" },
  { path: "nguoi-dung", label: "Người dùng", perm: "users.view" },
  { path: "nha-in", label: "Nhà in", perm: "printers.manage" },
  { path: "kho-mau", label: "Kho mẫu", perm: "community.manage" },
  { path: "bao-loi", label: "Báo lỗi", perm: "bugs.manage" },
  { path: "thong-bao", label: "Thông báo", perm: "notices.manage" },
  { path: "quan-tri-vien", label: "Quản trị viên", perm: "admins.manage" },
  { path: "nhat-ky", label: "Nhật ký", perm: "audit.view" },
];

/** The console: who is signed in decides between the sign-in form and the screens that role may open. */
export default function AdminApp() {
  const gateway = useAdminGateway();
  const [me, setMe] = useState<AdminMe | null | undefined>(undefined);

  const refreshMe = useCallback(async () => {
    setMe(await gateway.me().catch(() => null));
  }, [gateway]);

  useEffect(() => {
    let live = true;
    gateway
      .me()
      .catch(() => null)
      .then((next) => {
        if (live) setMe(next);
      });
    return () => {
      live = false;
    };
  }, [gateway]);

  const signOut = useCallback(async () => {
    await gateway.logout().catch(() => undefined);
    setMe(null);
  }, [gateway]);

  return (
    <div className="admin-root">
      <PageMeta title={TITLE} />
      {me === undefined ? (
        <SpinnerPage label="Đang kiểm tra đăng nhập…" />
      ) : me === null ? (
        <AdminLogin onDone={() => void refreshMe()} />
      ) : (
        <AdminLayout me={me} refreshMe={refreshMe} onSignOut={() => void signOut()} />
      )}
    </div>
  );
}

function useBugBadge(enabled: boolean): [number, () => void] {
  const gateway = useAdminGateway();
  const { pathname } = useLocation();
  const [count, setCount] = useState(0);
  const [asked, setAsked] = useState(0);

  useEffect(() => {
    if (!enabled) return;
    let live = true;
    gateway.listBugs("new", 1).then(
      (list) => {
        if (live) setCount(list.counts.new);
      },
      // The badge keeps its last count when the list cannot be read.
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [enabled, gateway, pathname, asked]);

  const refresh = useCallback(() => setAsked((n) => n + 1), []);
  return [enabled ? count : 0, refresh];
}

function AdminLayout({
  me,
  refreshMe,
  onSignOut,
}: {
  readonly me: AdminMe;
  readonly refreshMe: () => Promise<void>;
  readonly onSignOut: () => void;
}) {
  const [asking, setAsking] = useState<{ readonly options: AskOptions; readonly key: number } | null>(null);
  const can = useCallback((perm: AdminPerm) => me.perms.includes(perm), [me.perms]);
  const [newBugs, refreshBugCount] = useBugBadge(can("bugs.manage"));

  const context = useMemo<AdminContext>(
    () => ({
      me,
      can,
      ask: (options) => setAsking((last) => ({ options, key: (last?.key ?? 0) + 1 })),
      refreshMe,
      refreshBugCount,
    }),
    [me, can, refreshMe, refreshBugCount],
  );

  const screen = (node: ReactNode) => <Suspense fallback={<Spinner label="Đang tải…" />}>{node}</Suspense>;
  const allowed = (perm: AdminPerm, path: string, node: ReactNode) =>
    can(perm) ? <Route path={path} element={screen(node)} /> : null;

  return (
    <AdminCtx.Provider value={context}>
      <div className="admin-layout">
        <nav className="admin-nav" aria-label="Quản trị">
          <div className="admin-logo">
            <LogoArt />
          </div>
          <ul className="admin-links">
            {ADMIN_NAV.filter((entry) => can(entry.perm)).map((entry) => (
              <li key={entry.path}>
                <NavLink to={`/quan-tri/${entry.path}`} className="admin-link">
                  {entry.label}
                  {entry.path === "bao-loi" && newBugs > 0 ? (
                    <span className="admin-badge" aria-label={`${newBugs} ca mới`}>
                      {newBugs}
                    </span>
                  ) : null}
                </NavLink>
              </li>
            ))}
          </ul>
          <div className="admin-whoami">
            <span className="admin-whoami-email">{me.email}</span>
            <span className="muted">{ROLE[me.role]}</span>
            <button type="button" className="btn btn-small" onClick={onSignOut}>
              Đăng xuất
            </button>
          </div>
        </nav>
        <main className="admin-main">
          <Routes>
            <Route
              index
              element={<Navigate to={can("overview.view") ? "/quan-tri/tong-quan" : "/quan-tri/nguoi-dung"} replace />}
            />
            <Route path="tong-quan" element={screen(<AdminOverviewPage />)} />
            <Route path="nguoi-dung" element={screen(<AdminUsersPage />)} />
            <Route path="nguoi-dung/:userId" element={screen(<AdminUsersPage />)} />
            {allowed("printers.manage", "nha-in", <AdminPrintersPage />)}
            {allowed("community.manage", "kho-mau", <AdminCommunityPage />)}
            {allowed("admins.manage", "quan-tri-vien", <AdminAdminsPage />)}
            {allowed("bugs.manage", "bao-loi", <AdminBugsPage />)}
            {allowed("bugs.manage", "bao-loi/:caseId", <AdminBugsPage />)}
            {allowed("notices.manage", "thong-bao", <AdminNoticesPage />)}
            {allowed("audit.view", "nhat-ky", <AdminAuditPage />)}
            <Route path="*" element={<p className="admin-empty">{NO_SUCH_PAGE}</p>} />
          </Routes>
        </main>
      </div>
      {asking ? (
        <ConfirmAction
          key={asking.key}
          options={asking.options}
          totpFresh={me.totpFresh}
          onClose={(done) => {
            setAsking(null);
            if (done) void refreshMe();
          }}
        />
      ) : null}
    </AdminCtx.Provider>
  );
}
