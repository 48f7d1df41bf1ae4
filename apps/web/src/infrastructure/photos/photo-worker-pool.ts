// The import pool: photo workers supervised by the watched pool, one retry on a fresh worker, then QMR-203.
import { AppError, ERROR_CATALOG, WorkerJobError, photoAnalysisSchema, type ErrorCode } from "@quilmora/application";
import { PHOTO_COLORS } from "@quilmora/domain";
import { z } from "zod";
import { importWorkers, machine, photoTimeoutMs } from "../workers/machine-profile";
import { RETRY, WatchedWorkerPool, wrapWorker, type WorkerLike } from "../workers/watched-worker-pool";
import { processPhotoBytes, processPhotoFile, type ProcessedPhoto } from "./process-photo";

/** A photo that failed in a worker is tried once more on a fresh one. */
export const PHOTO_RETRIES = 1;

const previewChecksumSchema = z.object({ crc: z.int().min(0).max(0xffffffff), bytes: z.int().min(0) });
export const previewChecksumsSchema = z.object({ 512: previewChecksumSchema, 1600: previewChecksumSchema });

const processedSchema = z.object({
  id: z.string().regex(/^p_[0-9a-f]{24}$/),
  width: z.int().positive(),
  height: z.int().positive(),
  takenAt: z.number().finite().optional(),
  color: z.enum(PHOTO_COLORS).optional(),
  thumbs: z.object({ 1600: z.instanceof(Blob), 512: z.instanceof(Blob) }),
  thumbChecksums: previewChecksumsSchema.optional(),
  analysis: photoAnalysisSchema.optional(),
});

export function parseProcessedPhoto(value: unknown): ProcessedPhoto {
  return processedSchema.parse(value) as ProcessedPhoto;
}

/** A worker's refusal that carried an application error as text becomes that error again. */
export function reviveError(error: unknown): unknown {
  if (!(error instanceof Error) || error instanceof AppError) return error;
  const match = /^(QMR-\d{3}): [^(]*(?: \((.*)\))?$/s.exec(error.message);
  if (!match || !(match[1]! in ERROR_CATALOG)) return error;
  return new AppError(match[1] as ErrorCode, match[2] ?? "", { cause: error });
}

// The build names the file after the script: assets/photo-worker-[hash].js.
const photoWorker = () =>
  wrapWorker(() => new Worker(new URL("./photo-worker.ts", import.meta.url), { type: "module", name: "photo-worker" }));

const nameOf = (file: Blob) => (file instanceof File ? file.name : "");

export interface PhotoWorkerPoolOptions {
  readonly size?: number;
  readonly create?: () => WorkerLike | null;
  readonly local?: (file: Blob) => Promise<ProcessedPhoto>;
}

/** A photo for the workers: its bytes, read once, go to the first attempt; a retry sends the file itself. */
interface PhotoJob {
  readonly file: Blob;
  bytes: ArrayBuffer | null;
}

export class PhotoWorkerPool {
  readonly size: number;
  readonly #pool: WatchedWorkerPool<PhotoJob, ProcessedPhoto>;

  constructor(options: PhotoWorkerPoolOptions = {}) {
    this.size = options.size ?? importWorkers(machine());
    const local = options.local;
    this.#pool = new WatchedWorkerPool<PhotoJob, ProcessedPhoto>({
      size: this.size,
      create: options.create ?? photoWorker,
      // The bytes are handed over rather than the file: a worker holding the file keeps the browser holding all
      // of it until that worker's next full collection, which a run of imports may never reach, so a downloaded
      // photo (kept in memory, not on the disk) would stay there long after its import.
      message: (job, photo) => {
        const bytes = photo.bytes;
        photo.bytes = null;
        if (!bytes) return { data: { job, file: photo.file } };
        return { data: { job, name: nameOf(photo.file), type: photo.file.type, bytes }, transfer: [bytes] };
      },
      timeoutMs: (photo) => photoTimeoutMs(photo.file.size),
      // Without workers the bytes already read are worked on here.
      local: (photo) => {
        const bytes = photo.bytes;
        photo.bytes = null;
        if (local || !bytes) return (local ?? processPhotoFile)(photo.file);
        return processPhotoBytes({ name: nameOf(photo.file), type: photo.file.type, bytes }, photo.file);
      },
      recover: ({ file }, failure) => {
        if (failure.attempts < PHOTO_RETRIES) return RETRY;
        throw new WorkerJobError(
          "QMR-203",
          failure.reason,
          false,
          `${nameOf(file)}, ${failure.reason}: ${failure.detail}`,
        );
      },
      result: parseProcessedPhoto,
    });
  }

  async process(file: Blob): Promise<ProcessedPhoto> {
    try {
      return await this.#pool.run({ file, bytes: await file.arrayBuffer() });
    } catch (error) {
      throw reviveError(error);
    }
  }
}
