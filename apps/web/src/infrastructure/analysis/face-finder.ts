// Faces in the analysis worker: face-api with its bundled TensorFlow.js on the WebAssembly backend. Models and
// runtime files are the page's own ("/models/", embedded in the shell), never fetched from anywhere else.
import type { FaceFinder } from "@quilmora/application";
import { toFaceBoxes, type RawFace } from "@quilmora/domain";
import * as faceapi from "@vladmandic/face-api";
import { suppressOverlaps } from "./suppress-overlaps";

export const MODELS_PATH = "/models/";
const MIN_CONFIDENCE = 0.5;

interface Model {
  readonly name: string;
  load(): Promise<void>;
  options(): faceapi.FaceDetectionOptions;
}

/** The SSD model first (small and group faces), the tiny detector when it cannot be loaded. */
const MODELS: readonly Model[] = [
  {
    name: "ssd_mobilenetv1_model",
    load: () => faceapi.nets.ssdMobilenetv1.loadFromUri(MODELS_PATH),
    options: () => new faceapi.SsdMobilenetv1Options({ minConfidence: MIN_CONFIDENCE, maxResults: 100 }),
  },
  {
    name: "tiny_face_detector_model",
    load: () => faceapi.nets.tinyFaceDetector.loadFromUri(MODELS_PATH),
    options: () => new faceapi.TinyFaceDetectorOptions({ inputSize: 512, scoreThreshold: MIN_CONFIDENCE }),
  },
];

/** What the bundled TensorFlow.js has beyond face-api's declared types. */
interface TfRuntime {
  setWasmPaths(prefix: string): void;
  setBackend(name: string): Promise<boolean>;
  ready(): Promise<void>;
}

/** face-api looks for a document's canvas and image; a worker has off-screen canvases and fetch. */
function workerEnvironment(): void {
  const env = {
    Canvas: OffscreenCanvas,
    CanvasRenderingContext2D: OffscreenCanvasRenderingContext2D,
    Image: class {},
    ImageData,
    Video: class {},
    createCanvasElement: () => new OffscreenCanvas(1, 1),
    createImageElement: () => {
      throw new Error("no image elements in a worker");
    },
    createVideoElement: () => {
      throw new Error("no video elements in a worker");
    },
    fetch: (url: string, init?: RequestInit) => fetch(url, init),
    readFile: () => {
      throw new Error("no file system in a worker");
    },
  };
  faceapi.env.setEnv(env as unknown as faceapi.Environment);
}

/** The image's RGB pixels as a tensor: the detector then needs no canvas element. */
function pixelTensor(image: ImageBitmap): faceapi.tf.Tensor3D {
  const ctx = new OffscreenCanvas(image.width, image.height).getContext("2d", { willReadFrequently: true });
  if (!ctx) throw new Error("trình duyệt không có OffscreenCanvas 2D trong worker");
  ctx.drawImage(image, 0, 0);
  const rgba = ctx.getImageData(0, 0, image.width, image.height).data;
  const rgb = new Int32Array(image.width * image.height * 3);
  for (let p = 0, i = 0; i < rgba.length; i += 4) {
    rgb[p++] = rgba[i]!;
    rgb[p++] = rgba[i + 1]!;
    rgb[p++] = rgba[i + 2]!;
  }
  return faceapi.tf.tensor3d(rgb, [image.height, image.width, 3], "int32");
}

export async function createFaceFinder(
  log: (message: string) => void = console.warn,
): Promise<FaceFinder<ImageBitmap>> {
  workerEnvironment();
  const tf = faceapi.tf as unknown as TfRuntime;
  tf.setWasmPaths(MODELS_PATH);
  if (!(await tf.setBackend("wasm"))) throw new Error("không chạy được TensorFlow trên WebAssembly");
  await tf.ready();
  let lastError: unknown = null;
  for (const model of MODELS) {
    try {
      await model.load();
    } catch (error) {
      lastError = error;
      log(`[QMR-207] Không nạp được mô hình ${model.name}: ${error instanceof Error ? error.message : String(error)}`);
      continue;
    }
    return {
      async find(image) {
        const input = pixelTensor(image);
        try {
          const detections = await faceapi.detectAllFaces(input, model.options());
          const raw: RawFace[] = detections.map((d) => ({
            x: d.box.x,
            y: d.box.y,
            w: d.box.width,
            h: d.box.height,
            score: d.score,
          }));
          return toFaceBoxes(suppressOverlaps(raw), image.width, image.height);
        } finally {
          input.dispose();
        }
      },
    };
  }
  throw lastError ?? new Error("không nạp được bộ tìm mặt");
}
