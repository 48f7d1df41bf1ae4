import { groupKeepers, similarGroups, type PhotoRef } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useMemo } from "react";
import { Check, StarIcon } from "../kit/icons";
import { PhotoThumb } from "./photo-thumb";

export interface SimilarStripProps {
  readonly photos: readonly PhotoRef[];
  readonly current: string;
  readonly onPick: (photoId: string) => void;
}

/** The near-identical shots around the current photo, with the ones automatic layout would keep. */
export function SimilarStrip({ photos, current, onPick }: SimilarStripProps) {
  const group = useMemo(
    () => similarGroups(photos).find((members) => members.some((photo) => photo.id === current)),
    [photos, current],
  );
  if (!group) return null;
  const kept = new Set(groupKeepers(group).map((photo) => photo.id));
  return (
    <div className="similar-strip" role="group" aria-label={t("Ảnh giống nhau ({n})", { n: group.length })}>
      <div className="similar-head">{t("Ảnh giống nhau ({n})", { n: group.length })}</div>
      <div className="similar-list">
        {group.map((photo) => {
          const keeper = kept.has(photo.id);
          const name =
            photo.name + (photo.favorite ? t(", yêu thích") : "") + (keeper ? t(", máy chọn khi tự dàn trang") : "");
          return (
            <button
              key={photo.id}
              type="button"
              className={["similar-item", photo.id === current ? "on" : "", keeper ? "kept" : ""].join(" ").trim()}
              aria-current={photo.id === current ? "true" : undefined}
              aria-label={name}
              title={name}
              onClick={() => onPick(photo.id)}
            >
              <PhotoThumb photoId={photo.id} size={64} />
              {photo.favorite ? (
                <StarIcon aria-hidden="true" size={14} className="similar-mark ic-filled" />
              ) : keeper ? (
                <Check aria-hidden="true" size={14} strokeWidth={3.5} className="similar-mark" />
              ) : null}
            </button>
          );
        })}
      </div>
      <p className="similar-hint">{t("Bấm F để chọn tấm đẹp nhất: tự dàn trang dùng tấm yêu thích.")}</p>
    </div>
  );
}
