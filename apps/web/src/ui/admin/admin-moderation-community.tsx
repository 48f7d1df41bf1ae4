import type { AdminCommunityItem, AdminCommunityStatus, AdminReviewAction } from "@quilmora/domain";
import { REJECTED_NOTICE } from "@quilmora/domain";
import { useCallback, useState } from "react";
import { ChipRow, LoadedCards } from "./chip-row";
import { useAdmin, useAdminGateway, type AskOptions } from "./admin-context";
import { fmtDate } from "./admin-format";
import { layoutKindText, nearDupText, reportsText } from "./admin-moderation-rules";
import { useObjectUrl } from "./admin-moderation-load";
import { useAnswer } from "./use-loaded";
import "./admin-moderation.css";

const STATUS_CHIPS: readonly (readonly [AdminCommunityStatus, string])[] = [
  ["pending", "Chờ duyệt"],
  ["approved", "Đã duyệt"],
  ["rejected", "Đã từ chối"],
  ["removed", "Đã gỡ"],
];

interface Review {
  readonly button: string;
  readonly title: (quoted: string) => string;
  readonly body: string;
  readonly confirm: string;
  readonly danger: boolean;
  readonly action: AdminReviewAction;
  readonly category?: string;
}

const REVIEWS: Readonly<Partial<Record<AdminCommunityStatus, readonly Review[]>>> = {
  pending: [
    {
      button: "Duyệt",
      title: (quoted) => `Duyệt mẫu ${quoted}?`,
      body: "Mẫu sẽ hiện trong Kho cộng đồng cho mọi người.",
      confirm: "Duyệt",
      danger: false,
      action: "approve",
    },
    {
      button: "Từ chối",
      title: (quoted) => `Từ chối mẫu ${quoted}?`,
      body: "Dữ liệu mẫu bị xoá khỏi kho. Lý do bạn ghi sẽ hiện cho người gửi, ví dụ: ảnh chồng lên nhau, chữ quá sát mép, trùng mẫu có sẵn.",
      confirm: "Từ chối",
      danger: true,
      action: "reject",
    },
  ],
  approved: [
    {
      button: "Gỡ khỏi kho",
      title: (quoted) => `Gỡ mẫu ${quoted} khỏi kho?`,
      body: "Mẫu biến mất khỏi Kho cộng đồng và bị xoá dữ liệu. Ai đã tải về vẫn giữ trong Mẫu của họ.",
      confirm: "Gỡ",
      danger: true,
      action: "remove",
    },
    {
      button: "Gỡ vì bản quyền",
      title: (quoted) => `Gỡ mẫu ${quoted} vì vi phạm bản quyền?`,
      body: "Mẫu bị gỡ khỏi Kho cộng đồng và bị xoá dữ liệu.",
      confirm: "Gỡ vì bản quyền",
      danger: true,
      action: "remove",
      category: "copyright",
    },
  ],
};

/** Shared layouts waiting for review, and published ones that may have to come down. */
export function AdminCommunityPage() {
  const gateway = useAdminGateway();
  const { ask } = useAdmin();
  const [status, setStatus] = useState<AdminCommunityStatus>("pending");
  const [loads, setLoads] = useState(0);
  const items = useAnswer(
    useCallback(
      () => gateway.community(status).catch(() => null),
      // A new count reads the list again.
      // eslint-disable-next-line react-hooks/exhaustive-deps
      [gateway, status, loads],
    ),
  );

  const reload = useCallback(() => setLoads((n) => n + 1), []);

  const review = (item: AdminCommunityItem, row: Review) => {
    const options: AskOptions = {
      title: row.title(`"${item.name}"`),
      body: row.body,
      confirm: row.confirm,
      danger: row.danger,
      run: (confirm) => gateway.reviewCommunity(item.id, row.action, confirm, row.category),
      onDone: reload,
    };
    ask(options);
  };

  return (
    <section className="admin-screen">
      <h1>Kho mẫu cộng đồng</h1>
      <p className="muted">
        {`Duyệt những mẫu đẹp, cân đối, không chứa thông tin cá nhân. Mẫu bị từ chối sẽ bị xoá khỏi kho, người gửi nhận thông báo: “${REJECTED_NOTICE}” kèm lý do bạn ghi.`}
      </p>
      <ChipRow label="Trạng thái" chips={STATUS_CHIPS} value={status} onPick={setStatus} />
      <LoadedCards items={items} empty="Không có mẫu nào.">
        {(item) => <CommunityCard key={item.id} item={item} onReview={(row) => review(item, row)} />}
      </LoadedCards>
    </section>
  );
}

function CommunityCard({
  item,
  onReview,
}: {
  readonly item: AdminCommunityItem;
  readonly onReview: (row: Review) => void;
}) {
  const gateway = useAdminGateway();
  const showPreview = item.status === "pending" || item.status === "approved";
  const loadPreview = useCallback(() => gateway.communityPreview(item.id), [gateway, item.id]);
  const preview = useObjectUrl(showPreview ? loadPreview : null);
  const reportCount = item.reports;
  return (
    <li className="card admin-card admin-layout-card">
      {showPreview ? (
        <div className="admin-layout-preview">
          {preview === undefined ? (
            <span className="muted">Đang tải ảnh…</span>
          ) : preview === null ? null : (
            <img src={preview} alt={`Xem trước mẫu, ${item.kind === "spread" ? "hai trang" : "một trang"}`} />
          )}
        </div>
      ) : null}
      <div className="admin-card-body">
        <h2 className="admin-card-title">{item.name}</h2>
        <p className="muted">
          {[
            item.group,
            layoutKindText(item.kind, item.aspect),
            `${item.photoCount} ảnh`,
            item.author,
            fmtDate(item.createdAt),
          ].join(" · ")}
        </p>
        {item.nearDup ? <p className="admin-warn-line">{nearDupText(item.nearDup)}</p> : null}
        {reportCount > 0 ? <p className="admin-warn-line">{reportsText(reportCount, item.reportsByCategory)}</p> : null}
        {item.reportNotes.map((note, index) => (
          <p key={index} className="admin-quote">
            {`Ghi chú báo cáo: ${note}`}
          </p>
        ))}
        {item.ownWorkAt === null ? <p className="muted">Mẫu gửi trước khi có bước xác nhận tự thiết kế.</p> : null}
        {item.removalCategory === "copyright" ? <p className="muted">Đã gỡ vì vi phạm bản quyền.</p> : null}
        {item.status === "approved" ? <p className="muted">{`${item.uses} lượt dùng`}</p> : null}
        {item.reason ? <p>{`Lý do: ${item.reason}`}</p> : null}
        <div className="admin-actions">
          {(REVIEWS[item.status] ?? []).map((row) => (
            <button
              key={row.button}
              type="button"
              className={row.danger ? "btn btn-danger" : "btn btn-dark"}
              onClick={() => onReview(row)}
            >
              {row.button}
            </button>
          ))}
        </div>
      </div>
    </li>
  );
}

export default AdminCommunityPage;
