// The page side of the print-file benchmark: the chosen file put to an upload address by the page's uploader.
import { XhrUploader } from "../../apps/web/src/infrastructure/printers/xhr-uploader";

export interface Put {
  readonly seconds: number;
  readonly bytes: number;
  readonly progressed: number;
}

export async function upload(url: string): Promise<Put> {
  const input = document.querySelector<HTMLInputElement>("input[type=file]");
  const file = input?.files?.[0];
  if (file === undefined) throw new Error("no file chosen");
  let progressed = 0;
  const start = performance.now();
  await new XhrUploader().put(url, file, (fraction) => (progressed = fraction));
  return { seconds: (performance.now() - start) / 1000, bytes: file.size, progressed };
}
