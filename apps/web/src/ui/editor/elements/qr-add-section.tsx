import { isQrLink, newQr } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useState, type RefObject } from "react";
import { useServices } from "../../app-context";
import type { EditorApi } from "../editor-types";
import { addToActivePane } from "./add-element";

/** A link to the couple's film becomes a QR code placed on the page. */
export function QrAddSection({ editor }: { editor: RefObject<EditorApi> }) {
  const { qrMatrix, id: newId } = useServices();
  const field = useId();
  const [link, setLink] = useState("");
  const [alert, setAlert] = useState<string | null>(null);
  const [making, setMaking] = useState(false);

  const add = async () => {
    const url = link.trim();
    if (url === "" || making) return;
    if (!isQrLink(url)) {
      setAlert(t("Link chưa đúng. Dán link bắt đầu bằng https://"));
      return;
    }
    setAlert(null);
    setMaking(true);
    try {
      const matrix = await qrMatrix(url);
      addToActivePane(editor.current, (_pane, aspect) => [newQr(newId(), url, matrix, aspect)]);
      setLink("");
    } catch {
      setAlert(t("Chưa tạo được mã QR. Thử lại."));
    } finally {
      setMaking(false);
    }
  };

  return (
    <section className="qr-add" aria-label={t("Mã QR mở video")}>
      <h3>{t("Mã QR mở video")}</h3>
      {/* The link is judged by the album's own rule and told in words, not by the browser's bubble. */}
      <form
        className="qr-add-row"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void add();
        }}
      >
        <label htmlFor={field} className="sr-only">
          {t("Link video")}
        </label>
        {/* Lines that wrap, so the whole hint shows in the narrow column; a link has no line breaks of its own,
            so Enter adds the code, as in a one-line field. */}
        <textarea
          id={field}
          inputMode="url"
          spellCheck={false}
          value={link}
          placeholder={t("Dán link phim cưới (YouTube, Google Drive…)")}
          onChange={(event) => {
            setLink(event.target.value);
            setAlert(null);
          }}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
            event.preventDefault();
            void add();
          }}
        />
        <button type="submit" disabled={link.trim() === "" || making}>
          {t("Thêm")}
        </button>
      </form>
      {alert && (
        <p className="browser-note warn" role="alert">
          {alert}
        </p>
      )}
      <p className="browser-hint">
        {t('Khách quét bằng điện thoại để xem phim. Nhớ để chế độ xem "Bất kỳ ai có đường liên kết".')}
      </p>
    </section>
  );
}
