import type { AdminUserDetail, AdminUserRow, Page } from "@quilmora/domain";
import { useState } from "react";
import { Link, useNavigate, useParams } from "react-router";
import { Spinner } from "../kit/spinner";
import { useAdmin, useAdminGateway } from "./admin-context";
import { actionName, actorName, fmtCount, fmtDate, fmtTime, reasonText } from "./admin-format";
import { useDebounced } from "./use-debounced";
import { useLoaded } from "./use-loaded";

const SEARCH_DELAY_MS = 300;
const NOTE_MAX = 1000;

type Filter = "all" | "locked";
const FILTERS: readonly { readonly value: Filter; readonly label: string }[] = [
  { value: "all", label: "Tất cả" },
  { value: "locked", label: "Đang khoá" },
];

/** Next stays off on the page whose end reaches the total. */
export function hasNextPage(page: number, pageSize: number, total: number): boolean {
  return (page + 1) * pageSize < total;
}

export default function AdminUsersPage() {
  const gateway = useAdminGateway();
  const { userId } = useParams();
  const navigate = useNavigate();
  const [typed, setTyped] = useState("");
  const search = useDebounced(typed, SEARCH_DELAY_MS);
  const [filter, setFilter] = useState<Filter>("all");
  // A new search starts again from the first page.
  const [paged, setPaged] = useState({ search: "", page: 0 });
  const page = paged.search === search ? paged.page : 0;
  const setPage = (next: number) => setPaged({ search, page: next });
  const [reloads, setReloads] = useState(0);
  const list = useLoaded<Page<AdminUserRow>>(JSON.stringify([search, filter, page, reloads]), () =>
    gateway.users(search.trim(), filter, page),
  );

  const open = (id: string) => void navigate(`/quan-tri/nguoi-dung/${encodeURIComponent(id)}`);

  return (
    <section className="admin-screen admin-users">
      <h1>Người dùng</h1>
      <div className="admin-toolbar">
        <input
          className="input"
          type="search"
          placeholder="Tìm theo email"
          aria-label="Tìm theo email"
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
        />
        <div className="chip-row" role="group">
          {FILTERS.map((chip) => (
            <button
              key={chip.value}
              type="button"
              className="chip"
              aria-pressed={filter === chip.value}
              onClick={() => {
                setFilter(chip.value);
                setPage(0);
              }}
            >
              {chip.label}
            </button>
          ))}
        </div>
      </div>
      <div className="admin-split">
        <div className="admin-list">
          {list === undefined ? (
            <Spinner label="Đang tải…" />
          ) : list === null ? (
            <p className="admin-empty">Không tải được.</p>
          ) : list.rows.length === 0 ? (
            <p className="admin-empty">Không có ai khớp.</p>
          ) : (
            <>
              <table className="admin-table">
                <thead>
                  <tr>
                    <th>Email</th>
                    <th>Tạo lúc</th>
                    <th>Đăng nhập gần nhất</th>
                  </tr>
                </thead>
                <tbody>
                  {list.rows.map((row) => (
                    <tr
                      key={row.id}
                      className="admin-row-link"
                      aria-selected={row.id === userId}
                      onClick={() => open(row.id)}
                    >
                      <td>
                        <Link
                          to={`/quan-tri/nguoi-dung/${encodeURIComponent(row.id)}`}
                          // The row opens the same pane; one history entry is enough.
                          onClick={(event) => event.stopPropagation()}
                        >
                          {row.email}
                        </Link>
                        {row.disabled ? <span className="admin-mark admin-mark-bad">Khoá</span> : null}
                      </td>
                      <td>{fmtDate(row.createdAt)}</td>
                      <td>{row.lastLoginAt ? fmtTime(row.lastLoginAt) : "Chưa đăng nhập"}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </>
          )}
          {list ? (
            <div className="admin-pager">
              <span className="muted">{fmtCount(list.total)} người</span>
              <button type="button" className="btn btn-small" disabled={page === 0} onClick={() => setPage(page - 1)}>
                Trước
              </button>
              <button
                type="button"
                className="btn btn-small"
                disabled={!hasNextPage(page, list.pageSize, list.total)}
                onClick={() => setPage(page + 1)}
              >
                Sau
              </button>
            </div>
          ) : null}
        </div>
        {userId ? (
          <UserDetail key={userId} id={userId} onChanged={() => setReloads((n) => n + 1)} />
        ) : (
          <div className="card admin-hint muted">Chọn một người trong danh sách để xem chi tiết.</div>
        )}
      </div>
    </section>
  );
}

function UserDetail({ id, onChanged }: { readonly id: string; readonly onChanged: () => void }) {
  const gateway = useAdminGateway();
  const { can, ask } = useAdmin();
  const [reloads, setReloads] = useState(0);
  const detail = useLoaded<AdminUserDetail>(String(reloads), () => gateway.user(id));
  // The typed note, until it is saved or the pane reloads.
  const [edited, setEdited] = useState<{ readonly reloads: number; readonly text: string } | null>(null);
  const note = edited?.reloads === reloads ? edited.text : (detail?.user.note ?? "");
  const setNote = (text: string) => setEdited({ reloads, text });
  const [noteState, setNoteState] = useState<string | null>(null);

  if (detail === undefined) return <Spinner label="Đang tải…" />;
  if (detail === null) return <p className="admin-empty">Không tìm thấy người dùng.</p>;
  const { user, audit } = detail;
  const changed = () => {
    setReloads((n) => n + 1);
    onChanged();
  };

  const lock = () =>
    ask(
      user.disabled
        ? {
            title: "Mở khoá tài khoản?",
            confirm: "Mở khoá",
            run: (confirm) => gateway.lockUser(user.id, false, confirm),
            onDone: changed,
          }
        : {
            title: "Khoá tài khoản?",
            body: "Người dùng bị đăng xuất khỏi mọi thiết bị và không vào được nữa.",
            confirm: "Khoá",
            danger: true,
            run: (confirm) => gateway.lockUser(user.id, true, confirm),
            onDone: changed,
          },
    );

  const logoutEverywhere = () =>
    ask({
      title: "Đăng xuất mọi thiết bị?",
      confirm: "Đăng xuất",
      run: (confirm) => gateway.logoutUser(user.id, confirm),
      onDone: changed,
    });

  const saveNote = async () => {
    const result = await gateway.setNote(user.id, note).catch(() => ({ ok: false as const, reason: "network" }));
    setNoteState(result.ok ? "Đã lưu ghi chú." : (reasonText(result.reason) ?? "Chưa lưu được."));
  };

  return (
    <div className="card admin-detail">
      <h2>{user.email}</h2>
      <p className="muted">
        Tạo {fmtDate(user.createdAt)} · {user.lastLoginAt ? `đăng nhập ${fmtTime(user.lastLoginAt)}` : "chưa đăng nhập"}
      </p>
      {user.disabled ? <span className="admin-mark admin-mark-bad">Đang khoá</span> : null}
      {can("users.lock") ? (
        <div className="admin-actions">
          <button type="button" className={user.disabled ? "btn" : "btn btn-danger"} onClick={lock}>
            {user.disabled ? "Mở khoá" : "Khoá tài khoản"}
          </button>
          <button type="button" className="btn" onClick={logoutEverywhere}>
            Đăng xuất mọi thiết bị
          </button>
        </div>
      ) : null}
      <h3>Ghi chú nội bộ</h3>
      <textarea
        className="input"
        rows={3}
        maxLength={NOTE_MAX}
        aria-label="Ghi chú nội bộ"
        value={note}
        onChange={(event) => {
          setNote(event.target.value);
          setNoteState(null);
        }}
      />
      <div className="admin-actions">
        <button type="button" className="btn btn-small" onClick={() => void saveNote()}>
          Lưu ghi chú
        </button>
        {noteState ? <span className="muted">{noteState}</span> : null}
      </div>
      <h3>Lịch sử thao tác</h3>
      {audit.length === 0 ? (
        <p className="muted">Chưa có.</p>
      ) : (
        <ul className="admin-history">
          {audit.map((row) => (
            <li key={row.id}>
              <span>
                {fmtTime(row.at)} · {actionName(row.action)} · {actorName(row.actor)}
              </span>
              <span className="muted">{row.reason}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
