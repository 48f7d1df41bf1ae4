import type { AdminMetrics, AdminOverview } from "@quilmora/domain";
import { Spinner } from "../kit/spinner";
import { useAdminGateway } from "./admin-context";
import { fmtCount } from "./admin-format";
import { useLoaded } from "./use-loaded";
import { perAlbum, stepName, TOP_LISTS, TOP_SHOWN, trendText } from "./admin-metrics";

export default function AdminOverviewPage() {
  const gateway = useAdminGateway();
  const overview = useLoaded<AdminOverview>("overview", () => gateway.overview());
  return (
    <section className="admin-screen">
      <h1>Tổng quan</h1>
      {overview === undefined ? (
        <Spinner label="Đang tải số liệu…" />
      ) : overview === null ? (
        <p className="admin-empty">Không tải được số liệu.</p>
      ) : (
        <div className="card admin-figure">
          <span className="muted">Người dùng</span>
          <strong className="admin-figure-number">{fmtCount(overview.users)}</strong>
          <span className="muted" data-testid="admin-trend">
            +{fmtCount(overview.newUsers7d)} tuần này ({trendText(overview.newUsers7d, overview.newUsersPrev7d)} so với
            tuần trước)
          </span>
        </div>
      )}
      {gateway.metrics ? <MetricsCard read={gateway.metrics.bind(gateway)} /> : null}
    </section>
  );
}

function MetricsCard({ read }: { readonly read: (days: number) => Promise<AdminMetrics | null> }) {
  const metrics = useLoaded<AdminMetrics>("metrics", () => read(30));
  if (metrics === undefined) return null;
  if (metrics === null) return <p className="admin-empty">Không tải được số liệu dùng app.</p>;
  const first = metrics.funnel[0]?.n ?? 0;
  return (
    <div className="card admin-metrics">
      <h2>Số liệu dùng app 30 ngày (ẩn danh)</h2>
      <table className="admin-table">
        <thead>
          <tr>
            <th>Bước</th>
            <th>Số lần</th>
            <th>Trên mỗi album tạo</th>
          </tr>
        </thead>
        <tbody>
          {metrics.funnel.map((entry) => (
            <tr key={entry.event}>
              <td>{stepName(entry.event)}</td>
              <td>{fmtCount(entry.n)}</td>
              <td>{perAlbum(entry.n, first)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      {TOP_LISTS.map((list) => {
        const entries = metrics.top[list.key] ?? [];
        if (entries.length === 0) return null;
        return (
          <div key={list.key} className="admin-top">
            <h3>{list.heading}</h3>
            <ul>
              {entries.slice(0, TOP_SHOWN).map((entry) => {
                const name = list.name(entry.value);
                return (
                  <li key={entry.value}>
                    {list.code ? (
                      <code>{entry.value}</code>
                    ) : (
                      <span title={name === null ? undefined : entry.value}>{name ?? entry.value}</span>
                    )}
                    : {fmtCount(entry.n)}
                  </li>
                );
              })}
            </ul>
          </div>
        );
      })}
      <p className="muted admin-footnote">
        Người dùng tắt được ở Cài đặt hoặc menu Trợ giúp. Không có tên album, ảnh, email hay mã người dùng trong số
        liệu.
      </p>
    </div>
  );
}
