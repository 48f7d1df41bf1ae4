import type { OriginalsStatus } from "@quilmora/application";
import {
  coverView,
  printCheck,
  usedPhotoIds,
  type Album,
  type OutputColorSpace,
  type PersonalImageCheck,
  type PrintCheckReport,
  type SampleTexts,
} from "@quilmora/domain";
import { EN } from "@quilmora/i18n";
import { MONOGRAMS, SAMPLE_NAMES_AND_DATES, samplePersonalFields, sampleSentences } from "@quilmora/library";
import { useEffect, useMemo, useState } from "react";
import { useServices } from "../app-context";

export interface PrintCheckOptions {
  /** Only the print goal checks. */
  readonly active: boolean;
  readonly colorSpace: OutputColorSpace;
  /** Judges My images against the files on this machine; they are left out without it. */
  readonly personal?: PersonalImageCheck;
  /** Changes when the originals may have changed on the machine (found again, allowed again): asks again. */
  readonly recheck?: number;
}

export interface PrintCheckState {
  /** Null while inactive. */
  readonly report: PrintCheckReport | null;
  /** The originals are still being examined. */
  readonly checking: boolean;
}

let samples: SampleTexts | null = null;

/**
 * The library's samples, whatever language the album was made in: an album designed in English holds the
 * translated sentences.
 */
function librarySamples(): SampleTexts {
  if (samples) return samples;
  const sentences = sampleSentences();
  samples = {
    exact: [...new Set([...sentences, ...sentences.map((sentence) => EN[sentence] ?? sentence)])],
    contains: SAMPLE_NAMES_AND_DATES,
    designFields: Object.fromEntries(MONOGRAMS.map((design) => [design.id, samplePersonalFields(design.id)])),
  };
  return samples;
}

/** Photos of the spreads and the cover, as one key: the originals are asked about once for both. */
function photoKey(album: Album | null): string {
  if (!album) return "";
  const spreads = album.cover ? [...album.spreads, album.cover.spread] : album.spreads;
  return [...usedPhotoIds({ ...album, spreads })].sort().join("\n");
}

type Answer = { readonly key: string; readonly status: OriginalsStatus | null };

const NOTHING_MISSING: OriginalsStatus = Object.freeze({ missing: [], needPermission: 0 });

/** The pre-print check of an album, with the originals status asked of this machine once per set of photos. */
export function usePrintCheck(
  album: Album | null,
  { active, colorSpace, personal, recheck = 0 }: PrintCheckOptions,
): PrintCheckState {
  const { originals } = useServices();
  const key = photoKey(album);
  const [answer, setAnswer] = useState<Answer | null>(null);

  useEffect(() => {
    if (!active || key === "") return;
    let current = true;
    originals.check(key.split("\n")).then(
      (status) => current && setAnswer({ key, status }),
      // Nothing to show then: the check goes on without the originals rather than waiting for ever.
      () => current && setAnswer({ key, status: null }),
    );
    return () => {
      current = false;
    };
  }, [active, key, originals, recheck]);

  const known = key === "" || answer?.key === key;
  const status = key === "" ? NOTHING_MISSING : known ? (answer?.status ?? null) : null;
  const report = useMemo(
    () =>
      active && album
        ? printCheck(album, {
            originals: status,
            samples: librarySamples(),
            colorSpace,
            cover: coverView(album),
            ...(personal ? { personal } : {}),
          })
        : null,
    [active, album, status, colorSpace, personal],
  );
  return { report, checking: active && !known };
}
