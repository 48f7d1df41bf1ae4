import { t } from "@quilmora/i18n";
import { useSession } from "../app-context";
import { PlacesActions, PlacesNote } from "./places-note";
import { useAlbumPlaces } from "./use-album-places";

function storedText(port: number, albums: number | null): string {
  if (albums === null) {
    return t(
      "Có lần một chương trình khác giữ cổng quen thuộc, nên Quilmora đã chạy ở cổng {port} và có thể đã lưu album ở đó. Các album ấy không hiện ở đây.",
      { port },
    );
  }
  if (albums === 1) {
    return t(
      "Có lần một chương trình khác giữ cổng quen thuộc, nên Quilmora đã chạy ở cổng {port} và lưu 1 album ở đó. Album ấy chưa hiện ở đây.",
      { port },
    );
  }
  return t(
    "Có lần một chương trình khác giữ cổng quen thuộc, nên Quilmora đã chạy ở cổng {port} và lưu {count} album ở đó. Các album ấy chưa hiện ở đây.",
    { port, count: albums },
  );
}

/** On the usual port, once signed in: albums stored under another port are named, with the way to bring them. */
export function AlbumsElsewhereNote() {
  const places = useAlbumPlaces();
  const { user } = useSession();
  const note = places?.snapshot.note;
  if (!places || !user || !note || note.kind !== "elsewhere" || places.snapshot.hidden) return null;
  if (places.snapshot.carry.step === "delivered") return null;

  const { service, snapshot } = places;
  return (
    <PlacesNote title={t("Còn album từ một lần chạy trước")} onClose={() => service.close()}>
      <p>{storedText(note.port, note.albums)}</p>
      <p>
        {t(
          "Mang về: Quilmora mở lại ở cổng đó, sao chép album về đây rồi mở lại như cũ. Album ở đó vẫn được giữ nguyên, album ở đây không bị ghi đè.",
        )}
      </p>
      <PlacesActions snapshot={snapshot}>
        <button type="button" className="btn btn-primary" onClick={() => void service.startCarry(note.port)}>
          {t("Mang album về đây")}
        </button>
        <button type="button" className="btn" onClick={() => void service.restart(note.port)}>
          {t("Chỉ mở để xem")}
        </button>
      </PlacesActions>
    </PlacesNote>
  );
}
