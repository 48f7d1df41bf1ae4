import type { CarryFailure, CarryOverState, PlacesSnapshot } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useEffect, type ReactNode } from "react";
import { useServices, useSession } from "../app-context";
import { ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";
import { PlacesActions, PlacesNote } from "./places-note";
import { useAlbumPlaces } from "./use-album-places";

function FailedAlbums({ failed, named = false }: { failed: readonly CarryFailure[]; named?: boolean }) {
  const [first] = failed;
  if (!first) return null;
  const names = named ? [] : failed.map((failure) => failure.name).filter((name) => name !== "");
  return (
    <>
      <ErrorNote error={first.error} />
      {names.length > 0 ? (
        <ul className="places-note-names">
          {names.map((name, index) => (
            <li key={`${index}-${name}`}>{name}</li>
          ))}
        </ul>
      ) : null}
    </>
  );
}

function CarryOverScreen({ carry, role, snapshot }: { carry: CarryOverState; role: string; snapshot: PlacesSnapshot }) {
  const places = useAlbumPlaces();
  if (!places) return null;
  const { service } = places;
  const run = snapshot.carry;
  const here = carry.stage === "collect" ? carry.from : carry.to;
  const retryOrCancel = (retry: () => void) => (
    <PlacesActions snapshot={snapshot}>
      <button type="button" className="btn btn-primary" onClick={retry}>
        {t("Thử lại")}
      </button>
      <button type="button" className="btn" onClick={() => void service.cancelCarry()}>
        {t("Huỷ việc mang album")}
      </button>
    </PlacesActions>
  );

  let body: ReactNode;
  if (role === "astray") {
    body = (
      <>
        <h1>{t("Chưa mở được đúng chỗ để mang album về")}</h1>
        <p>
          {t(
            "Để mang album về, Quilmora cần chạy ở cổng {port} nhưng lần này chưa chạy được ở đó: một chương trình khác có thể đang giữ cổng ấy, hoặc Quilmora đã bị đóng giữa chừng. Album vẫn an toàn ở cả hai nơi.",
            { port: here },
          )}
        </p>
        {retryOrCancel(() => void service.restart(here))}
      </>
    );
  } else if (run.step === "collect-failed") {
    body = (
      <>
        <h1>{t("Chưa sao chép được mọi album")}</h1>
        <p>
          {t(
            "Những album dưới đây chưa sao chép được nên Quilmora chưa mang album nào về. Album ở đây vẫn được giữ nguyên.",
          )}
        </p>
        <FailedAlbums failed={run.failed} />
        {retryOrCancel(() => void service.startCarry(carry.from))}
      </>
    );
  } else if (role === "collect" && run.step === "idle" && snapshot.refusal) {
    body = (
      <>
        <h1>{t("Chưa mang được album về")}</h1>
        {retryOrCancel(() => void service.startCarry(carry.from))}
      </>
    );
  } else {
    const progress = run.step === "running" ? run.progress : null;
    body = (
      <>
        <h1>{role === "collect" ? t("Đang chuẩn bị mang album về") : t("Đang mang album về")}</h1>
        <p>
          {role === "collect"
            ? t(
                "Quilmora sao chép từng album rồi tự mở lại ở cổng quen thuộc {usual}. Album ở đây vẫn được giữ nguyên.",
                { usual: carry.to },
              )
            : t("Album mang về thành album mới ở đây; album đã có không bị ghi đè.")}
        </p>
        <Spinner
          label={
            snapshot.restarting
              ? t("Quilmora đang mở lại…")
              : progress && progress.total > 0
                ? t("Album {n}/{total}", { n: Math.min(progress.done + 1, progress.total), total: progress.total })
                : t("Đang tải…")
          }
        />
      </>
    );
  }
  return (
    <main className="page-center carry-over-screen" aria-live="polite">
      <div className="carry-over-card">{body}</div>
    </main>
  );
}

/**
 * While a carry-over needs this run, its screen stands in for the pages, once the user is signed in (the albums
 * are the account's): this run backs the albums up, or opens them here. The pages come back afterwards, so the
 * album list is read with the albums brought.
 */
export function CarryOverGate({ children }: { children: ReactNode }) {
  const places = useAlbumPlaces();
  const { user } = useSession();
  const { albums, dataSafety, clock, id } = useServices();
  const service = places?.service;
  const note = places?.snapshot.note;
  const userId = user?.id;

  useEffect(() => {
    if (!service || !userId || note?.kind !== "carry" || note.role === "astray") return;
    void service.runCarry({
      albums,
      ownerId: userId,
      backup: dataSafety.backup,
      clock,
      id,
      renamedName: (name) => t("{name} (mang về)", { name }),
    });
  }, [service, userId, note, albums, dataSafety, clock, id]);

  if (!places || !userId || note?.kind !== "carry") return children;
  return <CarryOverScreen carry={note.carry} role={note.role} snapshot={places.snapshot} />;
}

function broughtText(count: number): string {
  return count === 1 ? t("Đã mang 1 album về đây.") : t("Đã mang {count} album về đây.", { count });
}

function alreadyText(count: number): string {
  return count === 1
    ? t("1 album đã có sẵn ở đây nên được giữ như cũ.")
    : t("{count} album đã có sẵn ở đây nên được giữ như cũ.", { count });
}

/** The albums that did not arrive: one by its name, more as the list below the text. */
function leftText(failed: readonly CarryFailure[], port: number): string {
  const [only] = failed;
  return failed.length === 1 && only && only.name !== ""
    ? t("Chưa mang về được album “{name}”; album ấy vẫn còn nguyên ở cổng {port}.", { name: only.name, port })
    : t("Chưa mang về được những album này; chúng vẫn còn nguyên ở cổng {port}.", { port });
}

/** What a carry-over brought, until read. */
export function CarryOverSummary() {
  const places = useAlbumPlaces();
  const run = places?.snapshot.carry;
  if (!places || run?.step !== "delivered") return null;
  const { result, from } = run;
  return (
    <PlacesNote title={t("Đã mang album về")} done onClose={() => places.service.dismissDelivered()}>
      <p>
        {broughtText(result.brought.length)}
        {result.alreadyHere > 0 ? ` ${alreadyText(result.alreadyHere)}` : ""}
      </p>
      <p>{t("Bản ở cổng {port} vẫn được giữ nguyên.", { port: from })}</p>
      {result.failed.length > 0 ? (
        <>
          <p>{leftText(result.failed, from)}</p>
          <FailedAlbums failed={result.failed} named={result.failed.length === 1} />
        </>
      ) : null}
    </PlacesNote>
  );
}
