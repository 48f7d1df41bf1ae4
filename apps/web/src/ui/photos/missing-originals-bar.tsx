import type { Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { RelinkControls, RelinkResultNote, useRelink } from "../data-safety/relink";
import { useOriginals } from "../data-safety/use-originals";

/** Photos in use whose original file is gone from where it was, with the way to find them again. */
export function MissingOriginalsBar({ album }: { album: Album }) {
  const { status, missingNames, allow } = useOriginals(album, true);
  const relink = useRelink(() => void allow());
  const missing = status?.missing ?? [];
  if (missing.length === 0) return <RelinkResultNote state={relink.state} />;
  return (
    <div className="originals-notice set-warn" data-testid="missing-originals">
      <p>
        {t("{n} ảnh đang dùng không còn file gốc ở chỗ cũ (đã dời, đổi tên hoặc xoá). Cần ảnh gốc để in.", {
          n: missing.length,
        })}
      </p>
      {relink.state.supported ? (
        <RelinkControls relink={relink} ids={missing} names={missingNames} />
      ) : (
        <p className="muted">
          {t('Thêm lại các ảnh đó bằng nút "Chọn ảnh trên máy": Quilmora nhận ra ảnh cũ và giữ nguyên các trang.')}
        </p>
      )}
      <RelinkResultNote state={relink.state} />
    </div>
  );
}
