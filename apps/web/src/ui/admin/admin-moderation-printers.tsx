import type {
  AdminPrinter,
  AdminPrinterPatch,
  AdminPrinterTarget,
  PrinterPhotoKind,
  PrinterStatus,
} from "@quilmora/domain";
import { useCallback, useState } from "react";
import { ChipRow, LoadedCards } from "./chip-row";
import { useAdmin, useAdminGateway } from "./admin-context";
import { fmtDate } from "./admin-format";
import { useObjectUrl } from "./admin-moderation-load";
import { useAnswer } from "./use-loaded";
import { coordsPatch, printerRows, provinceText } from "./admin-moderation-rules";
import "./admin-moderation.css";

const STATUS_CHIPS: readonly (readonly [PrinterStatus | "", string])[] = [
  ["pending", "Chờ duyệt"],
  ["unverified", "Chưa xác nhận"],
  ["verified", "Đã xác minh"],
  ["hidden", "Đã ẩn"],
  ["", "Tất cả"],
];

const STATUS_MARKS: Readonly<Record<PrinterStatus, readonly [label: string, tone: string]>> = {
  pending: ["Chờ duyệt", "warn"],
  verified: ["Đã xác minh", "good"],
  unverified: ["Chưa xác nhận", "plain"],
  hidden: ["Đã ẩn", "err"],
};

const PHOTO_CAPTIONS: Readonly<Record<PrinterPhotoKind, string>> = {
  storefront: "Mặt tiền",
  workshop: "Xưởng",
  sample: "Mẫu",
  logo: "Logo",
};

/** Shown in the dialog when the typed text holds no latitude and longitude, instead of sending an empty patch. */
export const COORDS_MISSING = "cần vĩ độ và kinh độ, ví dụ 10.7769, 106.7009";

interface Correction {
  readonly button: string;
  readonly field: string;
  readonly current: (printer: AdminPrinter) => string;
  /** The patch for the typed text, or null when the text cannot be sent. */
  readonly patch: (typed: string) => AdminPrinterPatch | null;
}

const CORRECTIONS: readonly Correction[] = [
  {
    button: "Sửa email",
    field: "email nhận đơn",
    current: (printer) => printer.email,
    patch: (typed) => ({ email: typed }),
  },
  {
    button: "Sửa điện thoại",
    field: "điện thoại",
    current: (printer) => printer.profile.phone ?? "",
    patch: (typed) => ({ phone: typed }),
  },
  {
    button: "Sửa toạ độ",
    field: "toạ độ (vĩ độ, kinh độ)",
    current: ({ profile }) => (profile.lat != null && profile.lng != null ? `${profile.lat}, ${profile.lng}` : ""),
    patch: coordsPatch,
  },
  {
    button: "Sửa địa chỉ",
    field: "địa chỉ",
    current: (printer) => printer.profile.address ?? "",
    patch: (typed) => ({ address: typed }),
  },
];

/** The print-lab directory: sign-ups to approve, the initial list to verify, correct or hide. */
export function AdminPrintersPage() {
  const gateway = useAdminGateway();
  const [status, setStatus] = useState<PrinterStatus | "">("pending");
  const [loads, setLoads] = useState(0);
  const printers = useAnswer(
    useCallback(
      () => gateway.printers(status).catch(() => null),
      // A new count reads the list again.
      // eslint-disable-next-line react-hooks/exhaustive-deps
      [gateway, status, loads],
    ),
  );

  const reload = useCallback(() => setLoads((n) => n + 1), []);

  return (
    <section className="admin-screen">
      <h1>Nhà in</h1>
      <p className="muted">
        Hồ sơ tự đăng ký chỉ duyệt được sau khi nhà in đã xác nhận email. Danh sách ban đầu (lấy từ Internet) mang nhãn
        &quot;Chưa xác nhận&quot;: gọi điện xác minh rồi sửa toạ độ, email, hoặc ẩn nếu xưởng xin gỡ.
      </p>
      <ChipRow label="Trạng thái" chips={STATUS_CHIPS} value={status} onPick={setStatus} />
      <LoadedCards items={printers} empty="Không có nhà in nào.">
        {(printer) => <PrinterCard key={printer.id} printer={printer} onChanged={reload} />}
      </LoadedCards>
    </section>
  );
}

function PrinterCard({ printer, onChanged }: { readonly printer: AdminPrinter; readonly onChanged: () => void }) {
  const gateway = useAdminGateway();
  const { ask } = useAdmin();
  const [open, setOpen] = useState(false);
  const [mark, tone] = STATUS_MARKS[printer.status];
  const selfRegistered = printer.source === "apply";
  const province = provinceText(printer.profile.province);
  const phone = printer.profile.phone ?? "";

  const setStatus = (target: AdminPrinterTarget, title: string, confirm: string, body?: string, danger = false) =>
    ask({
      title,
      ...(body ? { body } : {}),
      confirm,
      danger,
      run: (confirmation) => gateway.setPrinterStatus(printer.id, target, confirmation),
      onDone: onChanged,
    });

  const correct = (row: Correction) =>
    ask({
      title: `Sửa ${row.field} của ${printer.name}`,
      confirm: "Lưu",
      extra: { label: `${row.field} mới`, placeholder: row.current(printer) },
      run: async (confirmation, typed) => {
        const patch = row.patch(typed);
        if (!patch) return { ok: false, reason: COORDS_MISSING };
        return gateway.updatePrinter(printer.id, patch, confirmation);
      },
      onDone: onChanged,
    });

  return (
    <li className="card admin-card">
      <div className="admin-card-body">
        <div className="admin-card-head">
          <h2 className="admin-card-title">
            {printer.name}
            {province ? <span className="muted">{` · ${province}`}</span> : null}
          </h2>
          <span className={`admin-mark admin-mark-${tone}`}>{mark}</span>
          {selfRegistered ? (
            <span className="muted">{printer.emailVerified ? "Email đã xác nhận" : "Chưa xác nhận email"}</span>
          ) : null}
          <button type="button" className="btn btn-link" aria-expanded={open} onClick={() => setOpen(!open)}>
            {open ? "Thu gọn" : "Xem hồ sơ"}
          </button>
        </div>
        <p className="muted">
          {[
            printer.profile.address ?? "",
            phone || "chưa có số",
            printer.email || "chưa có email",
            `tạo ${fmtDate(printer.createdAt)}`,
          ].join(" · ")}
        </p>
        {open ? <PrinterProfile printer={printer} /> : null}
        <div className="admin-actions">
          {printer.status !== "verified" ? (
            <button
              type="button"
              className="btn btn-dark"
              disabled={selfRegistered && !printer.emailVerified}
              onClick={() =>
                setStatus(
                  "verified",
                  `Duyệt ${printer.name}?`,
                  "Duyệt",
                  'Nhà in sẽ hiện với nhãn "Đã xác minh". Hồ sơ tự đăng ký nhận email báo đã duyệt.',
                )
              }
            >
              Duyệt
            </button>
          ) : null}
          {printer.status === "pending" ? (
            <button
              type="button"
              className="btn btn-danger"
              onClick={() =>
                setStatus(
                  "hidden",
                  `Từ chối ${printer.name}?`,
                  "Từ chối",
                  "Lý do sẽ được gửi cho nhà in qua email.",
                  true,
                )
              }
            >
              Từ chối
            </button>
          ) : printer.status !== "hidden" ? (
            <button
              type="button"
              className="btn btn-danger"
              onClick={() =>
                setStatus("hidden", `Ẩn ${printer.name}?`, "Ẩn", "Photographer không còn thấy nhà in này.", true)
              }
            >
              Ẩn
            </button>
          ) : (
            <button
              type="button"
              className="btn"
              onClick={() => setStatus("unverified", `Hiện lại ${printer.name} (chưa xác nhận)?`, "Hiện lại")}
            >
              Hiện lại
            </button>
          )}
          {CORRECTIONS.map((row) => (
            <button key={row.button} type="button" className="btn" onClick={() => correct(row)}>
              {row.button}
            </button>
          ))}
        </div>
      </div>
    </li>
  );
}

function PrinterProfile({ printer }: { readonly printer: AdminPrinter }) {
  const gateway = useAdminGateway();
  const [note, setNote] = useState(printer.adminNote);
  const [saved, setSaved] = useState(printer.adminNote);
  return (
    <div className="admin-printer-profile">
      {printer.photos.length > 0 ? (
        <div className="admin-photos">
          {printer.photos.map((photo, index) => (
            <PrinterPhotoFigure key={`${index}:${photo.url}`} url={photo.url} caption={PHOTO_CAPTIONS[photo.kind]} />
          ))}
        </div>
      ) : null}
      <dl className="admin-rows">
        {printerRows(printer.profile).map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <label className="admin-field">
        <span>Ghi chú nội bộ</span>
        <textarea
          className="input"
          rows={2}
          value={note}
          onChange={(event) => setNote(event.target.value)}
          onBlur={() => {
            if (note === saved) return;
            setSaved(note);
            // The result is not shown: a note that did not save is simply typed again.
            void gateway.setPrinterNote(printer.id, note).catch(() => undefined);
          }}
        />
      </label>
    </div>
  );
}

function PrinterPhotoFigure({ url, caption }: { readonly url: string; readonly caption: string }) {
  const gateway = useAdminGateway();
  const address = useObjectUrl(useCallback(() => gateway.printerPhoto(url), [gateway, url]));
  return (
    <figure className="admin-photo">
      {address ? (
        <img src={address} alt={caption} />
      ) : (
        <span className="muted">{address === undefined ? "Đang tải ảnh…" : "—"}</span>
      )}
      <figcaption>{caption}</figcaption>
    </figure>
  );
}

export default AdminPrintersPage;
