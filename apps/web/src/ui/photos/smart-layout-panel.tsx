import { describeAutoLayout } from "@quilmora/application";
import type { AppError, SmartLayoutChoice } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { useMemo, type ReactNode } from "react";
import { AnimatedIcon } from "../kit/animated-icon";
import { ErrorNote } from "../error-note";
import { ChaptersIcon, ColorIcon, SimilarIcon, type IconType } from "../kit/icons";
import { chapterRanges } from "./chapter-range";

/** What the panel reads of the photo analysis running in the background. */
export interface AnalysisProgress {
  readonly running: boolean;
  readonly done: number;
  readonly total: number;
  /** Running for more than a second: progress is worth showing. */
  readonly slow: boolean;
  /** QMR-207 when some photos could not be checked; nothing is blocked by it. */
  readonly warning: AppError | null;
}

export interface SmartLayoutPanelProps {
  readonly album: Album;
  /** The page count chosen on the photos page. */
  readonly pages: number;
  readonly choice: SmartLayoutChoice;
  readonly onSave: (choice: SmartLayoutChoice) => void;
  readonly analysis: AnalysisProgress;
}

/** Chapters listed by their time range; the rest are counted. */
const SHOWN_CHAPTERS = 4;

interface SwitchProps {
  readonly icon: IconType;
  readonly label: string;
  readonly checked: boolean;
  readonly onToggle: () => void;
  readonly children?: ReactNode;
}

function Switch({ icon: Icon, label, checked, onToggle, children }: SwitchProps) {
  return (
    <div className="smart-layout-switch">
      <label>
        <input type="checkbox" checked={checked} onChange={onToggle} />
        <Icon aria-hidden="true" size={18} className="ic" />
        <span>{label}</span>
      </label>
      {children}
    </div>
  );
}

/**
 * "Photo check": before the automatic layout runs, what it will do with the album's photos and page count, the
 * analysis still running, and the three switches that steer it.
 */
export function SmartLayoutPanel({ album, pages, choice, onSave, analysis }: SmartLayoutPanelProps) {
  const summary = useMemo(
    () => describeAutoLayout(album, { pages, chapters: choice.chapters, similar: choice.oneOfSimilar ? "one" : "all" }),
    [album, pages, choice.chapters, choice.oneOfSimilar],
  );
  if (album.photos.length === 0) return null;

  const toggle = (field: keyof SmartLayoutChoice) => () => onSave({ ...choice, [field]: !choice[field] });
  const chapters = summary.chapters;
  // Whether days are shown depends on the whole album, so every chapter goes in before the list is cut.
  const ranges = chapterRanges(chapters, getLang()).slice(0, SHOWN_CHAPTERS);
  const analysed = album.photos.every((photo) => photo.analysis !== undefined);

  let similarNote: string;
  if (summary.groups === 0) {
    similarNote = analysed ? t("Không có ảnh chụp liên tiếp giống nhau.") : t("Máy sẽ xem kỹ ảnh trước khi dàn.");
  } else if (choice.oneOfSimilar) {
    similarNote = t(
      "{g} nhóm ảnh chụp liên tiếp gần như y hệt: mỗi nhóm giữ ảnh yêu thích (hoặc ảnh nét nhất), bớt {k} ảnh.",
      { g: summary.groups, k: summary.skipped },
    );
  } else {
    similarNote = t("{g} nhóm ảnh chụp liên tiếp gần như y hệt: dùng hết, nhưng không đặt chung một mặt.", {
      g: summary.groups,
    });
  }

  return (
    <section className="smart-layout" aria-labelledby="smart-layout-title">
      <h3 id="smart-layout-title">{t("Máy xem kỹ ảnh")}</h3>
      {analysis.running && analysis.slow ? (
        <div className="smart-layout-progress" role="status">
          <AnimatedIcon name="arrange" />
          <span>{t("Đang xem kỹ ảnh {done} / {total}…", { done: analysis.done, total: analysis.total })}</span>
          <progress value={analysis.done} max={Math.max(1, analysis.total)} />
        </div>
      ) : null}
      {analysis.warning ? <ErrorNote error={analysis.warning} tone="warn" /> : null}

      <Switch
        icon={ChaptersIcon}
        label={t("Chia theo buổi chụp")}
        checked={choice.chapters}
        onToggle={toggle("chapters")}
      >
        {choice.chapters ? (
          chapters.length <= 1 ? (
            <p className="smart-layout-note">{t("Ảnh chụp liền một buổi, không cần chia phần.")}</p>
          ) : (
            <div className="smart-layout-note">
              <p>{t("{n} phần, mỗi phần mở đầu bằng một ảnh lớn:", { n: chapters.length })}</p>
              <ul className="smart-layout-chapters">
                {ranges.map((range, i) => (
                  <li key={i}>{t("{time} ({n} ảnh)", { time: range, n: chapters[i]!.photos })}</li>
                ))}
              </ul>
              {chapters.length > SHOWN_CHAPTERS ? (
                <p>{t("và {n} phần nữa", { n: chapters.length - SHOWN_CHAPTERS })}</p>
              ) : null}
            </div>
          )
        ) : null}
      </Switch>

      <Switch
        icon={SimilarIcon}
        label={t("Ảnh giống nhau chỉ dùng 1 tấm")}
        checked={choice.oneOfSimilar}
        onToggle={toggle("oneOfSimilar")}
      >
        <p className="smart-layout-note">{similarNote}</p>
      </Switch>

      <Switch icon={ColorIcon} label={t("Nền và chữ theo màu ảnh")} checked={choice.tones} onToggle={toggle("tones")}>
        <p className="smart-layout-note">
          {t(
            "Trang nền trắng thành giấy nhạt cùng tông ảnh trên mặt đó; chữ màu mực lấy màu từ ảnh, vẫn dễ đọc. Đổi lại từng mặt ở mục Nền.",
          )}
        </p>
      </Switch>
    </section>
  );
}
