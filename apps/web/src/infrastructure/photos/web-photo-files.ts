import { noPhotoFiles, type PhotoFileActions, type PhotoFileDetails } from "@quilmora/application";

/** File facts of originals in a browser: the linked file when it reads, else the stored copy's size. */
export class WebPhotoFiles implements PhotoFileActions {
  readonly external = false;
  readonly reveal = noPhotoFiles.reveal;
  readonly openDefault = noPhotoFiles.openDefault;
  readonly listApps = noPhotoFiles.listApps;
  readonly addApp = noPhotoFiles.addApp;
  readonly openWith = noPhotoFiles.openWith;
  readonly removeApp = noPhotoFiles.removeApp;

  constructor(
    private readonly linked: (photoId: string) => Promise<File | null>,
    private readonly storedBytes: (photoId: string) => Promise<number | undefined>,
  ) {}

  async info(photoId: string): Promise<PhotoFileDetails> {
    const file = await this.linked(photoId).catch(() => null);
    if (file)
      return { sizeBytes: file.size, ...(file.lastModified ? { modifiedAt: file.lastModified } : {}), exists: true };
    const bytes = await this.storedBytes(photoId).catch(() => undefined);
    return bytes === undefined ? {} : { sizeBytes: bytes };
  }
}
