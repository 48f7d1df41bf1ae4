import { ADMIN_ROLES, type AdminAccount, type AdminRole } from "@quilmora/domain";
import { useState } from "react";
import { Spinner } from "../kit/spinner";
import { useAdmin, useAdminGateway } from "./admin-context";
import { fmtDate, ROLE } from "./admin-format";
import { useLoaded } from "./use-loaded";

const STATUS: Readonly<Record<AdminAccount["status"], string>> = {
  active: "Đang dùng",
  invited: "Chờ cài TOTP",
  disabled: "Đã khoá",
};

/** Sales first: the role most invitations are for. */
const INVITE_ROLES: readonly AdminRole[] = ["sale", "tech", "owner"];

const YES = "✓";
const NO = "—";
const PERMISSION_TABLE: readonly { readonly label: string; readonly roles: readonly AdminRole[] }[] = [
  { label: "Xem tổng quan, người dùng", roles: ["owner", "sale", "tech"] },
  { label: "Khoá tài khoản, đăng xuất thiết bị", roles: ["owner", "tech"] },
  { label: "Quản lý quản trị viên", roles: ["owner"] },
  { label: "Xem nhật ký", roles: ["owner", "tech"] },
  { label: "Duyệt, ẩn, sửa nhà in", roles: ["owner", "sale"] },
  { label: "Duyệt, từ chối, gỡ mẫu cộng đồng", roles: ["owner", "sale"] },
  { label: "Xử lý báo lỗi", roles: ["owner", "tech"] },
  { label: "Gửi thông báo", roles: ["owner", "sale"] },
];
const TABLE_ROLES: readonly AdminRole[] = ["owner", "sale", "tech"];

export default function AdminAdminsPage() {
  const gateway = useAdminGateway();
  const { me, ask } = useAdmin();
  const [reloads, setReloads] = useState(0);
  const admins = useLoaded<readonly AdminAccount[]>(String(reloads), () => gateway.admins());
  const [email, setEmail] = useState("");
  const [role, setRole] = useState<AdminRole>("sale");

  const reload = () => setReloads((n) => n + 1);

  const invite = () => {
    const address = email.trim();
    ask({
      title: `Mời ${address} làm ${ROLE[role]}?`,
      confirm: "Mời",
      sensitive: true,
      run: (confirm) => gateway.inviteAdmin(address, role, confirm),
      onDone: () => {
        setEmail("");
        reload();
      },
    });
  };

  const changeRole = (account: AdminAccount, next: AdminRole) =>
    ask({
      title: `Đổi ${account.email} thành ${ROLE[next]}?`,
      confirm: "Đổi vai trò",
      sensitive: true,
      run: (confirm) => gateway.updateAdmin(account.email, { role: next }, confirm),
      onDone: reload,
    });

  const toggleLock = (account: AdminAccount) => {
    const locked = account.status === "disabled";
    ask({
      title: locked ? `Mở lại ${account.email}?` : `Khoá ${account.email}?`,
      confirm: locked ? "Mở lại" : "Khoá",
      danger: !locked,
      sensitive: true,
      run: (confirm) => gateway.updateAdmin(account.email, { status: locked ? "active" : "disabled" }, confirm),
      onDone: reload,
    });
  };

  const resetTotp = (account: AdminAccount) =>
    ask({
      title: `Cài lại ứng dụng xác thực cho ${account.email}?`,
      body: "Dùng khi người này mất điện thoại. Họ phải cài lại ở lần đăng nhập sau.",
      confirm: "Cài lại TOTP",
      sensitive: true,
      run: (confirm) => gateway.updateAdmin(account.email, { resetTotp: true }, confirm),
      onDone: reload,
    });

  return (
    <section className="admin-screen">
      <h1>Quản trị viên</h1>
      <form
        className="card admin-invite"
        onSubmit={(event) => {
          event.preventDefault();
          if (email.trim()) invite();
        }}
      >
        <h2>Mời người mới</h2>
        <p className="muted">Người được mời đăng nhập ở trang này bằng email, rồi cài ứng dụng xác thực ở lần đầu.</p>
        <div className="admin-toolbar">
          <input
            className="input"
            type="email"
            aria-label="Email"
            placeholder="ten@quilmora.com"
            value={email}
            onChange={(event) => setEmail(event.target.value)}
          />
          <select
            className="input"
            aria-label="Vai trò"
            value={role}
            onChange={(event) => setRole(event.target.value as AdminRole)}
          >
            {INVITE_ROLES.map((value) => (
              <option key={value} value={value}>
                {ROLE[value]}
              </option>
            ))}
          </select>
          <button type="submit" className="btn btn-dark" disabled={!email.trim()}>
            Mời
          </button>
        </div>
      </form>
      {admins === undefined ? (
        <Spinner label="Đang tải…" />
      ) : admins === null ? (
        <p className="admin-empty">Không tải được.</p>
      ) : (
        <table className="admin-table">
          <thead>
            <tr>
              <th>Email</th>
              <th>Vai trò</th>
              <th>Trạng thái</th>
              <th>Tạo</th>
              <th aria-label="Thao tác" />
            </tr>
          </thead>
          <tbody>
            {admins.map((account) => {
              const self = account.email === me.email;
              return (
                <tr key={account.email}>
                  <td>
                    {account.email}
                    {self ? " (bạn)" : null}
                  </td>
                  <td>
                    <select
                      className="input"
                      aria-label={`Vai trò của ${account.email}`}
                      value={account.role}
                      disabled={self}
                      onChange={(event) => changeRole(account, event.target.value as AdminRole)}
                    >
                      {ADMIN_ROLES.map((value) => (
                        <option key={value} value={value}>
                          {ROLE[value]}
                        </option>
                      ))}
                    </select>
                  </td>
                  <td>{STATUS[account.status]}</td>
                  <td>{fmtDate(account.createdAt)}</td>
                  <td className="admin-actions">
                    {self ? null : (
                      <>
                        <button
                          type="button"
                          className={account.status === "disabled" ? "btn btn-small" : "btn btn-small btn-danger"}
                          onClick={() => toggleLock(account)}
                        >
                          {account.status === "disabled" ? "Mở lại" : "Khoá"}
                        </button>
                        {account.hasTotp ? (
                          <button type="button" className="btn btn-small" onClick={() => resetTotp(account)}>
                            Cài lại TOTP
                          </button>
                        ) : null}
                      </>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      <div className="card admin-roles">
        <h2>Quyền theo vai trò</h2>
        <table className="admin-table">
          <thead>
            <tr>
              <th aria-label="Quyền" />
              {TABLE_ROLES.map((value) => (
                <th key={value}>{ROLE[value]}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {PERMISSION_TABLE.map((entry) => (
              <tr key={entry.label}>
                <td>{entry.label}</td>
                {TABLE_ROLES.map((value) => (
                  <td key={value}>{entry.roles.includes(value) ? YES : NO}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        <p className="muted">
          Quản lý quản trị viên cần mã trong ứng dụng xác thực; mã đó còn dùng được trong 15 phút.
        </p>
      </div>
    </section>
  );
}
