import { AppError } from "@quilmora/application";
import {
  INITIAL_PRINTER_APPLICATION,
  normalizeApplication,
  PRINTER_PHOTO_RULES,
  SUPPORT_EMAIL,
  validatePrinterApplication,
  type PrinterApplication,
  type PrinterPhotoKind,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { useSearchParams } from "react-router";
import { useServices } from "../app-context";
import { ErrorNote } from "../error-note";
import { LargeTextButton } from "../kit/large-text-button";
import { LogoArt } from "../kit/logo-art";
import { PublicLinks } from "../menu/public-links";
import { PageMeta } from "../kit/page-meta";
import { SignupFields, type PickedPhoto, type SetField } from "./signup-fields";
import "./printers.css";

const GEO_OPTIONS: PositionOptions = { enableHighAccuracy: true, timeout: 15_000 };
const round5 = (value: number) => Math.round(value * 1e5) / 1e5;

/** Photos per kind, every kind present. */
export function photoCounts(photos: readonly PickedPhoto[]): Record<PrinterPhotoKind, number> {
  const counts = Object.fromEntries(PRINTER_PHOTO_RULES.map((rule) => [rule.kind, 0])) as Record<
    PrinterPhotoKind,
    number
  >;
  for (const photo of photos) counts[photo.kind] += 1;
  return counts;
}

/** The first field with a message on screen, in the form's order. */
function firstInvalid(form: HTMLFormElement | null): Element | null {
  return form?.querySelector('[aria-invalid="true"], [data-field-error]') ?? null;
}

/** "/nha-in/dang-ky": print labs list themselves, free of charge. */
export default function PrinterSignupPage() {
  const { printers, shrinkPhoto } = useServices();
  const [searchParams] = useSearchParams();
  const confirmation = searchParams.get("xac-nhan");
  const [a, setA] = useState<PrinterApplication>(INITIAL_PRINTER_APPLICATION);
  const [photos, setPhotos] = useState<readonly PickedPhoto[]>([]);
  const [errors, setErrors] = useState<Readonly<Record<string, string>>>({});
  const [failure, setFailure] = useState<AppError | null>(null);
  const [sending, setSending] = useState(false);
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [locating, setLocating] = useState(false);
  const form = useRef<HTMLFormElement>(null);
  const photosRef = useRef(photos);
  useEffect(() => {
    photosRef.current = photos;
  }, [photos]);
  // The thumbnails' object addresses go with the page.
  useEffect(() => () => photosRef.current.forEach((photo) => URL.revokeObjectURL(photo.url)), []);

  const set: SetField = (field, value) => setA((current) => ({ ...current, [field]: value }));

  const addPhotos = (kind: PrinterPhotoKind, files: readonly File[]) =>
    setPhotos((current) => [
      ...current,
      ...files.map((file) => ({ id: crypto.randomUUID(), kind, file, url: URL.createObjectURL(file) })),
    ]);

  const removePhoto = (id: string) =>
    setPhotos((current) => {
      const gone = current.find((photo) => photo.id === id);
      if (gone) URL.revokeObjectURL(gone.url);
      return current.filter((photo) => photo.id !== id);
    });

  const locate = () => {
    const geolocation = globalThis.navigator?.geolocation;
    if (!geolocation) return;
    setLocating(true);
    geolocation.getCurrentPosition(
      (position) => {
        setA((current) => ({
          ...current,
          lat: round5(position.coords.latitude),
          lng: round5(position.coords.longitude),
        }));
        setLocating(false);
      },
      () => setLocating(false),
      GEO_OPTIONS,
    );
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (sending) return;
    const clean = normalizeApplication(a);
    const found = validatePrinterApplication(clean, photoCounts(photos));
    setErrors(found);
    setFailure(null);
    if (Object.keys(found).length > 0) {
      requestAnimationFrame(() => firstInvalid(form.current)?.scrollIntoView({ block: "center", behavior: "smooth" }));
      return;
    }
    setSending(true);
    try {
      const shrunk = await Promise.all(
        photos.map(async (photo) => ({ kind: photo.kind, data: await shrinkPhoto(photo.file) })),
      );
      const outcome = await printers.apply(clean, shrunk);
      if (outcome.ok) {
        setSentTo(clean.email);
        requestAnimationFrame(() => globalThis.scrollTo({ top: 0, behavior: "smooth" }));
        return;
      }
      setErrors(outcome.fields ?? {});
      setFailure(new AppError("QMR-703", outcome.reason));
    } catch (error) {
      setFailure(new AppError("QMR-703", error instanceof Error ? error.message : String(error), { cause: error }));
    } finally {
      setSending(false);
    }
  };

  const errorCount = Object.keys(errors).length;
  return (
    <div className="signup-page">
      <PageMeta
        title={t("Đăng ký nhà in")}
        description={t(
          "Nhà in album, photobook đăng ký để photographer ở gần tìm thấy và gửi đơn in trực tiếp. Quilmora không thu bất kỳ phí nào của nhà in.",
        )}
        index
        path="/nha-in/dang-ky"
      />
      <header className="signin-top">
        <a href="/" aria-label={t("Quilmora, trang chủ")}>
          <LogoArt />
        </a>
        <LargeTextButton />
      </header>
      <main className="signup-main">
        {sentTo !== null ? (
          <section className="card signup-sent" role="status">
            <h1>{t("Đã gửi hồ sơ. Bạn mở email để xác nhận")}</h1>
            <p>
              {t(
                "Chúng tôi đã gửi một link xác nhận tới {email}. Bấm link đó (trong 3 ngày) để hồ sơ chuyển sang chờ duyệt. Không thấy thư thì xem cả mục Spam.",
                { email: sentTo },
              )}
            </p>
          </section>
        ) : (
          <>
            <h1>{t("Bạn là nhà in? Đưa xưởng của bạn lên Quilmora")}</h1>
            <p>
              {t(
                "Photographer dàn album trên Quilmora sẽ thấy xưởng của bạn khi gửi file in, xếp theo khoảng cách. Họ gửi đơn thẳng tới email của bạn, hai bên tự làm việc với nhau.",
              )}
            </p>
            <div className="card signup-free">
              <strong>{t("Quilmora không thu bất kỳ phí nào của nhà in.")}</strong>
              <p>
                {t(
                  "Không phí đăng ký, không phí duy trì, không hoa hồng trên đơn in. Photographer làm việc và trả tiền trực tiếp cho bạn.",
                )}
              </p>
            </div>
            {confirmation === "ok" ? (
              <p className="card signup-confirmed" role="status">
                {t("Đã xác nhận email. Hồ sơ đang chờ duyệt, chúng tôi báo kết quả qua email trong 1–2 ngày làm việc.")}
              </p>
            ) : confirmation === "loi" ? (
              <p className="card signup-confirm-failed" role="alert">
                {t("Link xác nhận không đúng hoặc đã hết hạn (3 ngày). Bạn gửi lại hồ sơ để nhận link mới.")}
              </p>
            ) : null}
            <form ref={form} className="signup-form" noValidate onSubmit={(event) => void submit(event)}>
              <p className="muted">{t("Ô có dấu * là bắt buộc.")}</p>
              <fieldset disabled={sending} className="signup-fields">
                <SignupFields
                  a={a}
                  set={set}
                  errors={errors}
                  photos={photos}
                  onAddPhotos={addPhotos}
                  onRemovePhoto={removePhoto}
                  onLocate={locate}
                  locating={locating}
                />
              </fieldset>
              {errorCount > 0 ? (
                <p className="form-error" role="alert" data-field-error="">
                  {t("Còn {n} ô cần điền lại (báo đỏ ở trên).", { n: errorCount })}
                </p>
              ) : null}
              {failure ? <ErrorNote error={failure} /> : null}
              <button type="submit" className="btn btn-primary" disabled={sending}>
                {sending ? t("Đang gửi hồ sơ…") : t("Gửi hồ sơ")}
              </button>
              <p className="hint">
                {t("Xưởng đã có trên Quilmora? Muốn sửa hoặc gỡ, bạn gửi email tới {email} kèm tên xưởng.", {
                  email: SUPPORT_EMAIL,
                })}
              </p>
            </form>
          </>
        )}
      </main>
      <PublicLinks />
    </div>
  );
}
