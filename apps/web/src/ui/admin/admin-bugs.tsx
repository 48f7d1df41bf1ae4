import { AppError, type BugCaseSummary, type BugList } from "@quilmora/application";
import { BUG_STATUSES } from "@quilmora/domain";
import { useCallback, useState } from "react";
import { useAnswer } from "./use-loaded";
import { useLocation, useNavigate, useSearchParams } from "react-router";
import { ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";
import { useAdminGateway } from "./admin-context";
import { ChipRow } from "./chip-row";
import { fmtTime } from "./admin-format";
import { BugCase } from "./admin-bugs-case";
import { BUG_STATUS_MARKS, BugStatusMark, readFailure } from "./admin-bugs-marks";
import {
  bugListParams,
  bugPageCount,
  groupVersionsText,
  platformText,
  readBugListParams,
  splitSignature,
  type BugListState,
} from "./admin-bugs-rules";
import "./admin-moderation.css";
import "./admin-bugs.css";

const SOURCE_CHIPS = [
  ["all", "Mọi nguồn"],
  ["manual", "Khách gửi"],
  ["auto", "Tự động"],
] as const;

const CASE_PATH = /\/bao-loi\/([^/]+)\/?$/;

/** Bug reports: the case list or the grouped view, by the address bar; a case id in the path opens the case. */
export function AdminBugsPage() {
  const { pathname } = useLocation();
  const caseId = CASE_PATH.exec(pathname)?.[1];
  return caseId === undefined ? <BugListScreen /> : <BugCase idText={decodeURIComponent(caseId)} />;
}

function BugListScreen() {
  const [params, setParams] = useSearchParams();
  const state = readBugListParams(params);
  const [counts, setCounts] = useState<BugList["counts"] | null>(null);
  const go = (next: BugListState) => setParams(bugListParams(next));
  const all = counts ? counts.new + counts.doing + counts.done : null;
  const withCount = (label: string, n: number | null) => (n === null ? label : `${label} (${n})`);

  return (
    <section className="admin-screen">
      <h1>Báo lỗi</h1>
      <div className="chip-row" role="group" aria-label="Cách xem">
        {(
          [
            [false, "Danh sách"],
            [true, "Gom theo lỗi"],
          ] as const
        ).map(([grouped, label]) => (
          <button
            key={label}
            type="button"
            className="chip"
            aria-pressed={state.grouped === grouped}
            onClick={() => go({ grouped, source: state.source, status: "all", signature: "", page: 1 })}
          >
            {label}
          </button>
        ))}
      </div>
      <ChipRow
        label="Nguồn"
        chips={SOURCE_CHIPS}
        value={state.source}
        onPick={(source) => go({ ...state, source, page: 1 })}
      />
      {state.grouped ? (
        <BugGroups
          source={state.source}
          onOpen={(signature) => go({ grouped: false, source: state.source, status: "all", signature, page: 1 })}
        />
      ) : (
        <>
          <div className="chip-row" role="group" aria-label="Trạng thái">
            <button
              type="button"
              className="chip"
              aria-pressed={state.status === "all"}
              onClick={() => go({ ...state, status: "all", page: 1 })}
            >
              {withCount("Tất cả", all)}
            </button>
            {BUG_STATUSES.map((status) => (
              <button
                key={status}
                type="button"
                className="chip"
                aria-pressed={state.status === status}
                onClick={() => go({ ...state, status, page: 1 })}
              >
                {withCount(BUG_STATUS_MARKS[status][0], counts ? counts[status] : null)}
              </button>
            ))}
          </div>
          {state.signature !== "" ? (
            <p className="admin-info-line">
              {`Đang xem các ca của lỗi: ${splitSignature(state.signature).head}`}{" "}
              <button
                type="button"
                className="btn btn-link"
                onClick={() => go({ grouped: true, source: state.source, status: "all", signature: "", page: 1 })}
              >
                Về danh sách lỗi
              </button>
            </p>
          ) : null}
          <BugCases state={state} onCounts={setCounts} onPage={(page) => go({ ...state, page })} />
        </>
      )}
    </section>
  );
}

function BugCases({
  state,
  onCounts,
  onPage,
}: {
  readonly state: BugListState;
  readonly onCounts: (counts: BugList["counts"]) => void;
  readonly onPage: (page: number) => void;
}) {
  const gateway = useAdminGateway();
  const navigate = useNavigate();
  const { status, page, source, signature } = state;
  const list = useAnswer(
    useCallback(
      () =>
        gateway.listBugs(status, page, { source, ...(signature !== "" ? { signature } : {}) }).then((answer) => {
          onCounts(answer.counts);
          return answer;
        }, readFailure),
      [gateway, status, page, source, signature, onCounts],
    ),
  );

  const open = useCallback((id: number) => void navigate(`/quan-tri/bao-loi/${id}`), [navigate]);

  if (list === undefined) return <Spinner label="Đang tải…" />;
  if (list instanceof AppError) return <ErrorNote error={list} />;
  if (list.items.length === 0) return <p className="admin-empty">Chưa có ca nào ở mục này.</p>;
  const pages = bugPageCount(list.total);
  const shown = Math.min(page, pages);
  return (
    <>
      <table className="admin-table admin-bug-table">
        <thead>
          <tr>
            <th>Ca</th>
            <th>Thời gian</th>
            <th>Máy</th>
            <th>Trang</th>
            <th>Nội dung</th>
            <th>Trạng thái</th>
          </tr>
        </thead>
        <tbody>
          {list.items.map((item) => (
            <BugRow key={item.id} item={item} onOpen={open} />
          ))}
        </tbody>
      </table>
      {list.total > 0 ? (
        <div className="admin-pager">
          <span>{`${list.total} ca · trang ${shown}/${pages}`}</span>
          <button type="button" className="btn" disabled={page <= 1} onClick={() => onPage(shown - 1)}>
            Trước
          </button>
          <button type="button" className="btn" disabled={page >= pages} onClick={() => onPage(shown + 1)}>
            Sau
          </button>
        </div>
      ) : null}
    </>
  );
}

function BugRow({ item, onOpen }: { readonly item: BugCaseSummary; readonly onOpen: (id: number) => void }) {
  const href = `/quan-tri/bao-loi/${item.id}`;
  const follow = (event: React.MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    onOpen(item.id);
  };
  return (
    <tr className="admin-row-link" onClick={() => onOpen(item.id)}>
      <td>
        <a href={href} onClick={follow}>{`#${item.id}`}</a>
      </td>
      <td>{fmtTime(item.createdAt)}</td>
      <td>{platformText(item.platform, item.appVersion)}</td>
      <td>{item.page || "—"}</td>
      <td>
        <a href={href} onClick={follow}>
          {item.messageHead || "(trống)"}
        </a>
        {item.source === "auto" ? <span className="admin-mark">Tự động</span> : null}
        {(item.hits ?? 1) > 1 ? <span className="muted">{` ${item.hits} lần`}</span> : null}
        {item.hasShot ? (
          <span className="admin-shot-icon" role="img" aria-label="Có ảnh chụp màn hình" title="Có ảnh chụp màn hình">
            🖼
          </span>
        ) : null}
      </td>
      <td>
        <BugStatusMark status={item.status} />
      </td>
    </tr>
  );
}

/** Automatic reports gathered by error signature; a row opens the cases of that error. */
export function BugGroups({
  source,
  onOpen,
}: {
  readonly source: BugListState["source"];
  readonly onOpen: (signature: string) => void;
}) {
  const gateway = useAdminGateway();
  const groups = useAnswer(useCallback(() => gateway.listBugGroups(source).catch(readFailure), [gateway, source]));

  if (groups === undefined) return <Spinner label="Đang tải…" />;
  if (groups instanceof AppError) return <ErrorNote error={groups} />;
  if (groups.length === 0) {
    return (
      <p className="admin-empty">
        Chưa có lỗi nào gom được. Ca không kèm lỗi (góp ý, mô tả suông) chỉ hiện ở danh sách.
      </p>
    );
  }
  return (
    <table className="admin-table">
      <thead>
        <tr>
          <th>Lỗi</th>
          <th>Số lần</th>
          <th>Số ca</th>
          <th>Lần đầu</th>
          <th>Gần nhất</th>
          <th>Phiên bản</th>
        </tr>
      </thead>
      <tbody>
        {groups.map((group) => {
          const { head, place } = splitSignature(group.signature);
          return (
            <tr key={group.signature} className="admin-row-link" onClick={() => onOpen(group.signature)}>
              <td>
                <button
                  type="button"
                  className="btn btn-link admin-signature"
                  onClick={(event) => {
                    event.stopPropagation();
                    onOpen(group.signature);
                  }}
                >
                  {head}
                </button>
                {place ? <div className="muted admin-signature-place">{place}</div> : null}
              </td>
              <td>{group.hits}</td>
              <td>
                {group.reports}
                {group.open > 0 ? <span className="admin-mark admin-mark-warn">{`${group.open} mới`}</span> : null}
              </td>
              <td>{fmtTime(group.firstSeen)}</td>
              <td>{fmtTime(group.lastSeen)}</td>
              <td>{groupVersionsText(group.versions, group.platforms)}</td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

export default AdminBugsPage;
