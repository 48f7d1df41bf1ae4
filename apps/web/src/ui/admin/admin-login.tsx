import { useRef, useState } from "react";
import { useServices } from "../app-context";
import { useAdminGateway } from "./admin-context";
import { codeDigits, failureReason, reasonText } from "./admin-format";

type Step =
  | { readonly name: "email" }
  | { readonly name: "code" }
  | { readonly name: "enroll"; readonly secret: string; readonly qr: string }
  | { readonly name: "totp" };

const HEADING: Readonly<Record<Step["name"], string>> = {
  email: "Đăng nhập quản trị",
  code: "Nhập mã email",
  enroll: "Cài ứng dụng xác thực",
  totp: "Mã xác thực",
};

const SENT = "Nếu email này là quản trị viên, mã 6 số vừa được gửi tới hộp thư.";

function refusal(reason: string | undefined): string {
  return reasonText(reason) ?? "Chưa được, bạn thử lại.";
}

/** Two steps: a code mailed to the address, then the authenticator's code (set up on the first sign-in). */
export function AdminLogin({ onDone }: { readonly onDone: () => void }) {
  const gateway = useAdminGateway();
  const { qrDataUrl } = useServices();
  const [step, setStepState] = useState<Step>({ name: "email" });
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [info, setInfo] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);

  const setStep = (next: Step) => {
    setStepState(next);
    setCode("");
    setError(null);
  };

  const run = async (): Promise<void> => {
    switch (step.name) {
      case "email": {
        const result = await gateway.requestCode(email.trim());
        if (!result.ok) return setError(refusal(failureReason(result)));
        setInfo(SENT);
        return setStep({ name: "code" });
      }
      case "code": {
        const result = await gateway.verifyCode(email.trim(), code);
        if (!result.ok) return setError(refusal(failureReason(result)));
        if (result.next === "totp") return setStep({ name: "totp" });
        const enrol = await gateway.enrollStart();
        if (!enrol.ok) return setError(refusal(failureReason(enrol)));
        // Without the picture the key can still be typed in by hand.
        const qr = await qrDataUrl(enrol.uri).catch(() => "");
        return setStep({ name: "enroll", secret: enrol.secret, qr });
      }
      case "enroll":
      case "totp": {
        const result = step.name === "enroll" ? await gateway.enrollFinish(code) : await gateway.verifyTotp(code);
        if (!result.ok) return setError(refusal(failureReason(result)));
        return onDone();
      }
    }
  };

  const submit = async () => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      await run();
    } catch {
      setError(reasonText("network"));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const ready = step.name === "email" ? email.trim() !== "" : code.length === 6;
  const codeField = (label: string) => (
    <label className="admin-field">
      <span>{label}</span>
      <input
        className="input input-code"
        inputMode="numeric"
        autoComplete="one-time-code"
        value={code}
        onChange={(event) => setCode(codeDigits(event.target.value))}
      />
    </label>
  );

  return (
    <main className="page-center admin-login">
      <form
        className="card admin-login-card"
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <p className="admin-login-brand">Khu quản trị Quilmora</p>
        <h1>{HEADING[step.name]}</h1>
        {step.name === "email" ? (
          <label className="admin-field">
            <span>Email quản trị viên</span>
            <input
              className="input"
              type="email"
              autoComplete="email"
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
          </label>
        ) : null}
        {step.name === "code" ? (
          <>
            {info ? <p className="muted">{info}</p> : null}
            {codeField("Mã 6 số trong email")}
          </>
        ) : null}
        {step.name === "enroll" ? (
          <>
            <p>
              Lần đầu đăng nhập: mở Google Authenticator, Microsoft Authenticator hoặc 1Password, chọn thêm tài khoản
              rồi quét mã dưới đây.
            </p>
            {step.qr ? (
              <img
                className="admin-qr"
                src={step.qr}
                width={200}
                height={200}
                alt="Mã QR để thêm Quilmora Admin vào ứng dụng xác thực"
              />
            ) : null}
            <p className="muted">
              Không quét được? Nhập khoá này: <code className="admin-secret">{step.secret}</code>
            </p>
            {codeField("Mã 6 số ứng dụng đang hiện")}
          </>
        ) : null}
        {step.name === "totp" ? (
          <>
            <p>Mở ứng dụng xác thực và nhập mã 6 số của Quilmora Admin.</p>
            {codeField("Mã 6 số")}
          </>
        ) : null}
        {error ? (
          <p className="field-error" role="alert">
            {error}
          </p>
        ) : null}
        <button type="submit" className="btn btn-dark btn-block" disabled={busy || !ready}>
          {busy ? "Đang kiểm tra…" : step.name === "email" ? "Gửi mã" : "Tiếp tục"}
        </button>
        {step.name !== "email" ? (
          <button type="button" className="btn btn-link" onClick={() => setStep({ name: "email" })}>
            Làm lại từ đầu
          </button>
        ) : null}
      </form>
    </main>
  );
}
