import type { Lang } from "@quilmora/i18n";

/** Local calendar day, to tell whether two times fall on different days. */
const dayOf = (ms: number) => {
  const date = new Date(ms);
  return `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
};

/**
 * Each chapter's time range in local time: hour and minute, with the day (day and month) before the start when
 * the album spans several days, and before the end as well when the chapter itself does; one time alone when
 * the chapter starts and ends in the same minute.
 */
export function chapterRanges(
  chapters: readonly { readonly from: number; readonly to: number }[],
  lang: Lang,
): string[] {
  const first = chapters[0];
  const last = chapters[chapters.length - 1];
  if (!first || !last) return [];
  const locale = lang === "en" ? "en-GB" : "vi-VN";
  const time = new Intl.DateTimeFormat(locale, { hour: "2-digit", minute: "2-digit", hourCycle: "h23" });
  const day = new Intl.DateTimeFormat(locale, { day: "numeric", month: "numeric" });
  const severalDays = dayOf(first.from) !== dayOf(last.to);
  return chapters.map(({ from, to }) => {
    const sameDay = dayOf(from) === dayOf(to);
    const start = `${severalDays ? `${day.format(from)} ` : ""}${time.format(from)}`;
    const endTime = time.format(to);
    const end = `${severalDays && !sameDay ? `${day.format(to)} ` : ""}${endTime}`;
    // On a several-day album the start carries its day and the end not, so compare the times themselves.
    const single = start === end || (sameDay && endTime === time.format(from));
    return single ? start : `${start}–${end}`;
  });
}
