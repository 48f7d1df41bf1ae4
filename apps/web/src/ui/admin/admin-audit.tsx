import { ADMIN_AUDIT_PAGE, type AdminAuditRow } from "@quilmora/domain";
import { useState } from "react";
import { Spinner } from "../kit/spinner";
import { useAdminGateway } from "./admin-context";
import { actionName, actorName, fmtTime } from "./admin-format";
import { useDebounced } from "./use-debounced";
import { useLoaded } from "./use-loaded";

const SEARCH_DELAY_MS = 300;

interface Loaded {
  readonly search: string;
  readonly rows: readonly AdminAuditRow[];
  /** The last load was a full one, so older rows may follow. */
  readonly more: boolean;
}

export default function AdminAuditPage() {
  const gateway = useAdminGateway();
  const [typed, setTyped] = useState("");
  const search = useDebounced(typed, SEARCH_DELAY_MS).trim();
  const first = useLoaded<readonly AdminAuditRow[]>(search, () => gateway.audit(search));
  // Older rows loaded by "Xem thêm" for the current search.
  const [older, setOlder] = useState<Loaded | null>(null);
  const [loadingMore, setLoadingMore] = useState(false);
  const loaded: Loaded | null | undefined = !first
    ? first
    : older?.search === search
      ? older
      : { search, rows: first, more: first.length >= ADMIN_AUDIT_PAGE };

  const more = async () => {
    if (!loaded || loadingMore) return;
    const last = loaded.rows[loaded.rows.length - 1];
    if (!last) return;
    setLoadingMore(true);
    const rows = await gateway.audit(search, last.id).catch(() => null);
    setLoadingMore(false);
    // A failed load keeps what is shown, and the button, for another try.
    if (rows) setOlder({ search, rows: [...loaded.rows, ...rows], more: rows.length >= ADMIN_AUDIT_PAGE });
  };

  return (
    <section className="admin-screen">
      <h1>Nhật ký thao tác</h1>
      <div className="admin-toolbar">
        <input
          className="input"
          type="search"
          placeholder="Email, việc, mã người dùng"
          aria-label="Email, việc, mã người dùng"
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
        />
      </div>
      <p className="muted">Nhật ký chỉ ghi thêm, không sửa hay xoá được.</p>
      {loaded === undefined ? (
        <Spinner label="Đang tải…" />
      ) : loaded === null ? (
        <p className="admin-empty">Không tải được.</p>
      ) : loaded.rows.length === 0 ? (
        <p className="admin-empty">Chưa có gì.</p>
      ) : (
        <>
          <table className="admin-table">
            <thead>
              <tr>
                <th>Lúc</th>
                <th>Ai</th>
                <th>Việc</th>
                <th>Đối tượng</th>
                <th>Lý do</th>
              </tr>
            </thead>
            <tbody>
              {loaded.rows.map((row) => (
                <tr key={row.id}>
                  <td>{fmtTime(row.at)}</td>
                  <td>{actorName(row.actor)}</td>
                  <td>{actionName(row.action)}</td>
                  <td>
                    <code>{row.target}</code>
                  </td>
                  <td>{row.reason}</td>
                </tr>
              ))}
            </tbody>
          </table>
          {loaded.more ? (
            <button type="button" className="btn" disabled={loadingMore} onClick={() => void more()}>
              Xem thêm
            </button>
          ) : null}
        </>
      )}
    </section>
  );
}
