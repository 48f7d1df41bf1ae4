import { isValidCode, isValidEmail, normalizeEmail } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { safeReturnPath } from "../../app/return-path";
import { useServices, useSession } from "../app-context";
import { LargeTextButton } from "../kit/large-text-button";
import { LogoArt } from "../kit/logo-art";
import { PageMeta } from "../kit/page-meta";
import { BugReportLink } from "../reliability/bug-report-host";
import { NoticeBell } from "../notices/notice-bell";
import { PublicLinks } from "../menu/public-links";

type Step = "email" | "code";

const RESEND_WAIT_S = 60;

function reasonMessage(reason: string): string {
  switch (reason) {
    case "invalid_email":
      return t("Email chưa đúng. Bạn kiểm tra lại giúp nhé.");
    case "too_many":
      return t("Bạn đã yêu cầu quá nhiều lần. Vui lòng đợi một chút rồi thử lại.");
    case "invalid_code":
      return t("Mã chưa đúng.");
    case "expired":
      return t('Mã đã hết hạn hoặc đã dùng. Bấm "Gửi lại mã" để nhận mã mới.');
    case "locked":
      return t("Tài khoản này đang bị khoá. Liên hệ Quilmora nếu bạn cần mở lại.");
    default:
      return t("Mất kết nối tới máy chủ Quilmora. Kiểm tra mạng rồi thử lại. (Mã lỗi QMR-501)");
  }
}

/** When each address may be sent a code again (milliseconds), keyed as the service keys its limits. */
type SendWaits = ReadonlyMap<string, number>;

/** Sign-in without a password: an e-mail address, then the six-digit code the service mails to it. */
export function SignInPage() {
  const { auth, clock } = useServices();
  const { user, setUser } = useSession();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const returnPath = safeReturnPath(params.get("tiep"), globalThis.location.origin);

  const [step, setStep] = useState<Step>("email");
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  // The service limits each address on its own, so a wait for one address never holds back another.
  const [waits, setWaits] = useState<SendWaits>(new Map());
  const [tick, setTick] = useState(0);
  const until = waits.get(normalizeEmail(email)) ?? 0;
  const wait = Math.max(0, Math.ceil((until - clock.now()) / 1000));
  const errorId = useId();
  const fieldId = useId();

  useEffect(() => {
    if (user) void navigate(returnPath, { replace: true });
  }, [user, returnPath, navigate]);

  // Redraws when the shown number of seconds drops.
  useEffect(() => {
    const left = until - clock.now();
    if (left <= 0) return;
    const timer = setTimeout(() => setTick((tick) => tick + 1), left % 1000 || 1000);
    return () => clearTimeout(timer);
  }, [until, tick, clock]);

  const holdBack = (address: string, seconds: number) =>
    setWaits((old) => new Map(old).set(normalizeEmail(address), clock.now() + seconds * 1000));

  const sendCode = async () => {
    setError("");
    if (!isValidEmail(email)) {
      setError(reasonMessage("invalid_email"));
      return;
    }
    setBusy(true);
    const result = await auth.requestCode(email);
    setBusy(false);
    if (result.ok) {
      setStep("code");
      holdBack(email, RESEND_WAIT_S);
      setCode("");
      return;
    }
    setError(reasonMessage(result.reason));
    const { retryAfterSec } = result;
    if (retryAfterSec !== undefined && retryAfterSec > 0) holdBack(email, Math.ceil(retryAfterSec));
  };

  const checkCode = async () => {
    setError("");
    if (!isValidCode(code)) {
      setError(t("Mã gồm 6 chữ số."));
      return;
    }
    setBusy(true);
    const result = await auth.verifyCode(email, code.trim());
    setBusy(false);
    if (result.ok) {
      setUser(result.user);
      void navigate(returnPath, { replace: true });
      return;
    }
    if (result.reason === "invalid_code") {
      setError(t("Mã chưa đúng. Bạn còn {n} lần thử.", { n: result.attemptsLeft ?? 0 }));
    } else if (result.reason === "too_many") {
      setError(t('Nhập sai quá nhiều lần. Bấm "Gửi lại mã" để nhận mã mới.'));
    } else {
      setError(reasonMessage(result.reason));
    }
  };

  const submit = (run: () => Promise<void>) => (event: FormEvent) => {
    event.preventDefault();
    if (!busy) void run();
  };

  const fieldError = error
    ? { "aria-invalid": true as const, "aria-describedby": errorId }
    : { "aria-invalid": undefined, "aria-describedby": undefined };
  const errorLine = error ? (
    <p id={errorId} className="form-error" role="alert">
      {error}
    </p>
  ) : null;

  const sendLabel = busy ? t("Đang gửi…") : wait > 0 ? t("Gửi mã (đợi {n} giây)", { n: wait }) : t("Gửi mã đăng nhập");

  return (
    <div className="signin-page">
      <PageMeta
        title={t("Đăng nhập")}
        description={t("Đăng nhập Quilmora bằng mã gửi qua email, không cần mật khẩu.")}
        index
        path="/dang-nhap"
      />
      <header className="signin-top">
        <LogoArt />
        <div className="signin-tools">
          <LargeTextButton />
          <NoticeBell />
        </div>
      </header>
      <main className="signin-main">
        <section className="card signin-card">
          {step === "email" ? (
            <form noValidate onSubmit={submit(sendCode)}>
              <h1 className="signin-title">{t("Đăng nhập Quilmora")}</h1>
              <p className="muted">
                {t("Nhập email của bạn. Chúng tôi sẽ gửi một mã 6 số để đăng nhập, không cần mật khẩu.")}
              </p>
              <label className="field-label" htmlFor={fieldId}>
                {t("Email")}
              </label>
              <input
                id={fieldId}
                className="input"
                type="email"
                name="email"
                autoComplete="email"
                placeholder={t("ban@studio.vn")}
                autoFocus
                value={email}
                onChange={(event) => setEmail(event.target.value)}
                {...fieldError}
              />
              {errorLine}
              <button type="submit" className="btn btn-primary btn-block" disabled={busy || wait > 0}>
                {sendLabel}
              </button>
              <p className="hint">{t("Lần đầu dùng? Cứ nhập email, tài khoản sẽ được tạo khi bạn nhập đúng mã.")}</p>
            </form>
          ) : (
            <form noValidate onSubmit={submit(checkCode)}>
              <h1 className="signin-title">{t("Nhập mã")}</h1>
              <p className="muted">
                {t("Mã 6 số đã được gửi tới")} <strong>{email}</strong>. {t("Mã có hiệu lực trong 10 phút.")}
              </p>
              <label className="field-label" htmlFor={fieldId}>
                {t("Mã đăng nhập")}
              </label>
              <CodeField
                id={fieldId}
                value={code}
                onChange={setCode}
                invalid={fieldError["aria-invalid"]}
                describedBy={fieldError["aria-describedby"]}
              />
              {errorLine}
              <button type="submit" className="btn btn-primary btn-block" disabled={busy || code.length !== 6}>
                {busy ? t("Đang kiểm tra…") : t("Đăng nhập")}
              </button>
              <div className="signin-row">
                <button
                  type="button"
                  className="btn-link"
                  onClick={() => {
                    setError("");
                    setStep("email");
                  }}
                >
                  {t("Đổi email")}
                </button>
                <button type="button" className="btn-link" disabled={wait > 0 || busy} onClick={() => void sendCode()}>
                  {wait > 0 ? t("Gửi lại mã sau {n} giây", { n: wait }) : t("Gửi lại mã")}
                </button>
              </div>
            </form>
          )}
        </section>
        <BugReportLink />
        <PublicLinks
          note={t("Đăng nhập nghĩa là bạn đồng ý với Điều khoản sử dụng và Chính sách quyền riêng tư của Quilmora.")}
        />
      </main>
    </div>
  );
}

/** Digits only, the first six kept, whether typed or pasted. */
export function codeDigits(text: string): string {
  return text.replace(/\D/g, "").slice(0, 6);
}

function CodeField(props: {
  id: string;
  value: string;
  onChange: (code: string) => void;
  invalid: true | undefined;
  describedBy: string | undefined;
}) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  return (
    <input
      ref={input}
      id={props.id}
      className="input input-code"
      inputMode="numeric"
      autoComplete="one-time-code"
      maxLength={6}
      value={props.value}
      aria-invalid={props.invalid}
      aria-describedby={props.describedBy}
      onChange={(event) => props.onChange(codeDigits(event.target.value))}
      onPaste={(event) => {
        event.preventDefault();
        props.onChange(codeDigits(event.clipboardData.getData("text")));
      }}
    />
  );
}
