import type { OutgoingMail } from "../mailbox";
import type { Language } from "./user-store";

/** The sign-in mail, in the language the account last reported (Vietnamese for a new address). */
export function codeMail(to: string, code: string, lang: Language | null): OutgoingMail {
  if (lang === "en") {
    return {
      to,
      subject: `Your Quilmora sign-in code: ${code}`,
      body: [
        `Your sign-in code is ${code}.`,
        "The code is valid for 10 minutes and works only once.",
        "If you did not ask for it, you can ignore this email.",
      ].join("\n"),
    };
  }
  return {
    to,
    subject: `Mã đăng nhập Quilmora: ${code}`,
    body: [
      `Mã đăng nhập của bạn là ${code}.`,
      "Mã có hiệu lực trong 10 phút và chỉ dùng được một lần.",
      "Nếu bạn không yêu cầu mã này, hãy bỏ qua email này.",
    ].join("\n"),
  };
}
