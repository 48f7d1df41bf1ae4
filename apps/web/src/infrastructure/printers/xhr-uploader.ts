import type { FileData, FileUploader } from "@quilmora/application";

type XhrFactory = () => XMLHttpRequest;

/**
 * One PUT of the whole file straight to the object store. XMLHttpRequest rather than fetch: only it reports
 * upload progress for a streamed body. Sent without credentials; the address itself is the permission.
 */
export class XhrUploader implements FileUploader {
  readonly #create: XhrFactory;

  constructor(create: XhrFactory = () => new XMLHttpRequest()) {
    this.#create = create;
  }

  put(
    url: string,
    file: FileData,
    onProgress: (fraction: number) => void,
    cancel?: { readonly cancelled: boolean },
  ): Promise<void> {
    return new Promise((resolve, reject) => {
      if (cancel?.cancelled) {
        reject(new Error("cancelled"));
        return;
      }
      const xhr = this.#create();
      xhr.open("PUT", url);
      xhr.upload.onprogress = (event) => {
        if (cancel?.cancelled) {
          xhr.abort();
          return;
        }
        if (event.lengthComputable && event.total > 0) onProgress(event.loaded / event.total);
      };
      xhr.onload = () => {
        if (xhr.status >= 200 && xhr.status <= 299) resolve();
        else reject(new Error(`HTTP ${xhr.status}`));
      };
      xhr.onerror = () => reject(new Error("network"));
      xhr.onabort = () => reject(new Error("cancelled"));
      // Chromium sends a File as a file read in small pieces, at under half the speed of the same bytes as a Blob
      // (its blob pipe); the wrapping Blob copies nothing.
      xhr.send(typeof File !== "undefined" && file instanceof File ? new Blob([file], { type: file.type }) : file);
    });
  }
}
