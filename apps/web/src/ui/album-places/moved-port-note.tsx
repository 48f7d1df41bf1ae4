import { t } from "@quilmora/i18n";
import { PlacesActions, PlacesNote } from "./places-note";
import { useAlbumPlaces } from "./use-album-places";

/**
 * Inside the shell on another port than its usual one. Moved there because another program holds the usual port,
 * and albums are stored under it: those are out of sight for this run, said once per run so the user does not
 * take them for lost. Reopened there to reach the albums stored under it: the way back, and the carry-over.
 */
export function MovedPortNote() {
  const places = useAlbumPlaces();
  const note = places?.snapshot.note;
  if (!places || !note || places.snapshot.hidden || (note.kind !== "moved" && note.kind !== "visiting")) return null;

  const { service, snapshot } = places;
  const ports = { port: String(note.port), usual: String(note.usualPort) };
  const visiting = note.kind === "visiting";
  return (
    <PlacesNote
      title={visiting ? t("Đang mở album lưu ở cổng {port}", ports) : t("Quilmora đang chạy ở cổng {port}", ports)}
      onClose={() => service.close()}
    >
      {visiting ? (
        <p>
          {t(
            "Đây là các album đã lưu khi Quilmora chạy ở cổng {port}. Album ở cổng quen thuộc {usual} không hiện trong lần này.",
            ports,
          )}
        </p>
      ) : (
        <>
          <p>
            {t(
              "Một chương trình khác đang giữ cổng quen thuộc {usual}, nên album đã lưu khi app chạy ở cổng {usual} không hiện trong lần chạy này. Album đó không mất: đóng chương trình kia rồi mở lại Quilmora là thấy lại.",
              ports,
            )}
          </p>
          <p>
            {t(
              "Album làm trong lần này vẫn an toàn: khi chạy lại ở cổng quen thuộc, Quilmora sẽ đề nghị mang chúng về.",
            )}
          </p>
        </>
      )}
      <PlacesActions snapshot={snapshot}>
        {visiting ? (
          <>
            <button type="button" className="btn btn-primary" onClick={() => void service.startCarry(note.port)}>
              {t("Mang album về cổng quen thuộc")}
            </button>
            <button type="button" className="btn" onClick={() => void service.restart(note.usualPort)}>
              {t("Về cổng quen thuộc")}
            </button>
          </>
        ) : (
          <button type="button" className="btn" onClick={() => void service.restart(note.usualPort)}>
            {t("Thử mở lại ở cổng quen thuộc")}
          </button>
        )}
      </PlacesActions>
    </PlacesNote>
  );
}
