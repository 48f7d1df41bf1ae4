import {
  MAX_APPEARANCES,
  MAX_SPREADS,
  memberPhotos,
  MIN_APPEARANCES,
  parseClassTable,
  setYearbook,
  splitTableText,
  yearbookAppearances,
  yearbookSpreads,
  type Album,
  type ClassMember,
  type PortraitsPerPage,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { FONTS } from "@quilmora/library";
import { useMemo, useRef, useState } from "react";
import { useServices } from "../app-context";
import { YearbookIcon } from "../kit/icons";
import "./yearbook-panel.css";

const PER_PAGE: readonly PortraitsPerPage[] = [4, 6, 9, 12];
const DEFAULT_MIN = 2;
const TEXT_COLOR = "#1D1D1F";
const TABLE_FILES = ".xlsx,.csv,.tsv,.txt";
const SHOWN_WITHOUT_PORTRAIT = 8;
const SHOWN_BELOW_MIN = 10;

/** The first names of a list, "…" marking the ones left out. */
function shortList(items: readonly string[], max: number): string {
  return items.slice(0, max).join(", ") + (items.length > max ? "…" : "");
}

/** A typed minimum: empty or not a number counts as 1; held to 1 to 20 as typed. */
function typedMinimum(value: string): number {
  const number = Number(value);
  if (value.trim() === "" || !Number.isFinite(number)) return MIN_APPEARANCES;
  return Math.min(MAX_APPEARANCES, Math.max(MIN_APPEARANCES, number));
}

interface YearbookPanelProps {
  readonly album: Album;
  readonly mutate: (edit: (album: Album) => Album) => void;
}

/** A class list read from a pasted table or a file, portrait pages appended for it, and how often each pupil shows. */
export function YearbookPanel({ album, mutate }: YearbookPanelProps) {
  const services = useServices();
  const stored = album.yearbook;
  const [open, setOpen] = useState(stored !== undefined);
  const [text, setText] = useState("");
  const [members, setMembers] = useState<readonly ClassMember[]>(stored?.members ?? []);
  const [perPage, setPerPage] = useState<PortraitsPerPage>(9);
  const [showRole, setShowRole] = useState(true);
  const [showQuote, setShowQuote] = useState(false);
  const [min, setMin] = useState(stored?.min ?? DEFAULT_MIN);
  const [problem, setProblem] = useState<string | null>(null);
  const [added, setAdded] = useState<number | null>(null);
  const field = useRef<HTMLInputElement>(null);

  const matched = useMemo(() => memberPhotos(members, album.photos), [members, album.photos]);
  const withoutPortrait = members.filter((member) => (matched.get(member.id)?.portrait ?? null) === null);
  const check = useMemo(
    () => (stored ? yearbookAppearances(album, stored.members, stored.min) : null),
    [album, stored],
  );

  const readRows = (rows: readonly (readonly string[])[]) => {
    const read = parseClassTable(rows);
    setProblem(
      read.length === 0 ? t("Không đọc được tên nào. Bảng cần có cột Họ tên (hoặc cột đầu là họ tên).") : null,
    );
    setMembers(read);
    setAdded(null);
  };

  const readText = () => {
    if (text.trim() !== "") readRows(splitTableText(text));
  };

  const readFile = async (file: File) => {
    let rows: string[][];
    try {
      rows = await services.readTableFile(file);
    } catch (error) {
      // The reader's messages are written to be shown as they are.
      setProblem(error instanceof Error ? error.message : String(error));
      return;
    }
    readRows(rows);
  };

  const addPages = () => {
    let count = 0;
    mutate((current) => {
      const options = { perPage, showRole, showQuote, font: FONTS.viet, color: TEXT_COLOR };
      // Past the album's spread limit it could not be saved or opened again.
      const room = Math.max(0, MAX_SPREADS - current.spreads.length);
      const spreads = yearbookSpreads(current, members, options, services.id).slice(0, room);
      count = spreads.length;
      return setYearbook({ ...current, spreads: [...current.spreads, ...spreads] }, members, min);
    });
    setAdded(count);
  };

  return (
    <details className="yearbook-panel card" open={open} onToggle={(event) => setOpen(event.currentTarget.open)}>
      <summary>
        <YearbookIcon aria-hidden="true" size={18} className="ic" /> {t("Kỷ yếu: danh sách lớp")}
      </summary>
      <p className="muted">
        {t(
          'Trong Excel, chọn các cột Họ tên, Chức vụ, Câu nói (có thể cả cột Ảnh ghi tên file ảnh thẻ), chép rồi dán vào đây. Ảnh thẻ đặt tên theo họ tên (ví dụ "Nguyen Thu Lan.jpg") để máy tự ghép.',
        )}
      </p>
      <label className="yearbook-field">
        <span>{t("Danh sách lớp")}</span>
        <textarea
          rows={4}
          value={text}
          placeholder={t("Dán danh sách từ Excel…")}
          onChange={(event) => setText(event.currentTarget.value)}
          onBlur={readText}
        />
      </label>
      <div className="yearbook-actions">
        <button type="button" className="btn btn-small" disabled={text.trim() === ""} onClick={readText}>
          {t("Đọc danh sách")}
        </button>
        <button type="button" className="btn btn-small" onClick={() => field.current?.click()}>
          {t("Mở file Excel, CSV")}
        </button>
        <input
          ref={field}
          type="file"
          accept={TABLE_FILES}
          hidden
          data-testid="yearbook-file-field"
          onChange={(event) => {
            const file = event.currentTarget.files?.[0];
            // Emptied at once, so that choosing the same file again reads it again.
            event.currentTarget.value = "";
            if (file) void readFile(file);
          }}
        />
      </div>
      {problem !== null ? (
        <p className="yearbook-problem" role="alert">
          {problem}
        </p>
      ) : null}
      {members.length > 0 ? (
        <div className="yearbook-members">
          <p className="yearbook-summary">
            {t("{n} bạn, {k} bạn đã có ảnh thẻ.", { n: members.length, k: members.length - withoutPortrait.length })}
            {withoutPortrait.length > 0
              ? ` ${t("Chưa có ảnh thẻ: {list}.", {
                  list: shortList(
                    withoutPortrait.map((member) => member.name),
                    SHOWN_WITHOUT_PORTRAIT,
                  ),
                })}`
              : null}
          </p>
          <label className="yearbook-field">
            <span>{t("Mỗi trang")}</span>
            <select
              className="input"
              value={perPage}
              onChange={(event) => setPerPage(Number(event.currentTarget.value) as PortraitsPerPage)}
            >
              {PER_PAGE.map((n) => (
                <option key={n} value={n}>
                  {t("{n} bạn", { n })}
                </option>
              ))}
            </select>
          </label>
          <label className="yearbook-field">
            <span>{t("Mỗi bạn xuất hiện ít nhất")}</span>
            <input
              className="input"
              type="number"
              min={MIN_APPEARANCES}
              max={MAX_APPEARANCES}
              value={min}
              onChange={(event) => setMin(typedMinimum(event.currentTarget.value))}
            />
          </label>
          <label className="yearbook-check">
            <input type="checkbox" checked={showRole} onChange={(event) => setShowRole(event.currentTarget.checked)} />
            {t("Hiện chức vụ")}
          </label>
          <label className="yearbook-check">
            <input
              type="checkbox"
              checked={showQuote}
              onChange={(event) => setShowQuote(event.currentTarget.checked)}
            />
            {t("Hiện câu nói")}
          </label>
          <button type="button" className="btn" onClick={addPages}>
            {t("Thêm các trang chân dung")}
          </button>
          {added !== null ? (
            <p className="muted" role="status">
              {t("Đã thêm {n} mặt chân dung vào cuối album. Hoàn tác được trong trình sửa.", { n: added })}
            </p>
          ) : null}
        </div>
      ) : null}
      {stored && check ? (
        <p className="yearbook-check-result" data-testid="yearbook-check">
          {check.missing.length === 0
            ? t("Bạn nào cũng xuất hiện ít nhất {n} lần.", { n: stored.min })
            : t(
                '{k} bạn xuất hiện chưa đủ {n} lần: {list}. Thêm ảnh có tên file bắt đầu bằng họ tên của bạn đó (ví dụ "Nguyen Thu Lan 2.jpg") rồi đưa vào trang.',
                {
                  k: check.missing.length,
                  n: stored.min,
                  list: shortList(
                    check.missing.map(({ member, count }) => t("{name} ({c} lần)", { name: member.name, c: count })),
                    SHOWN_BELOW_MIN,
                  ),
                },
              )}
        </p>
      ) : null}
    </details>
  );
}
