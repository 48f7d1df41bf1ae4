// The page-flip video drawn on an off-screen canvas and encoded with the platform's WebCodecs encoders; mp4-muxer
// writes the file with its index first, so players can start before the whole file has arrived.
import type { FlipFrame, FlipVideoStart, FlipVideoWriter, Raster } from "@quilmora/application";
import type { VideoRect } from "@quilmora/domain";
import type { AnyCanvas } from "@quilmora/renderer";
import { ArrayBufferTarget, Muxer } from "mp4-muxer";

export const NO_H264_MESSAGE = "Trình duyệt không mã hoá được H.264";

/** H.264 High, Main and Baseline at level 4.0, the first the platform takes. */
const VIDEO_CODECS = ["avc1.640028", "avc1.4d0028", "avc1.42e028"] as const;
const VIDEO_BITRATE = 6_000_000;
const AUDIO_RATE = 48_000;
const AUDIO_CHANNELS = 2;
const AUDIO_BITRATE = 160_000;
/** AAC-LC is the usual track; Debian's Chromium encodes no AAC, so Opus (which MP4 also carries) stands in. */
const AUDIO_CODECS = [
  { codec: "mp4a.40.2", track: "aac" },
  { codec: "opus", track: "opus" },
] as const;
const AUDIO_BLOCK = 8192;
/** Two hours of music decode to about 2.8 GB of samples while at most 91.2 s are used: larger files stay out. */
export const MUSIC_MAX_BYTES = 64 * 1024 * 1024;
/**
 * Frames are drawn on these canvases in turn. A VideoFrame shares its canvas's pixels until the canvas is drawn on
 * again; drawing over pixels the encoder still holds makes the browser copy the whole surface first (tens of
 * milliseconds at 1080 × 1920, more than the encoding), so a canvas is reused only once its last frame is encoded.
 * This also bounds the frames waiting in the encoder, and so memory.
 */
const FRAME_CANVASES = 4;

const BACKGROUND_FILL = "#1C1A18";
const BACKGROUND_FILTER = "blur(48px) brightness(0.62) saturate(1.1)";
const BACKGROUND_SCALE = 1.25;

type Ctx = OffscreenCanvasRenderingContext2D;
type AudioTrack = (typeof AUDIO_CODECS)[number];

const source = (raster: Raster) => raster as AnyCanvas;

function context(canvas: OffscreenCanvas): Ctx {
  const ctx = canvas.getContext("2d", { alpha: false });
  if (!ctx) throw new Error("OffscreenCanvas 2D");
  return ctx;
}

/** The first image scaled to cover the frame, blurred and darkened: drawn once, copied under every frame. */
function backgroundOf(image: AnyCanvas, width: number, height: number): OffscreenCanvas {
  const canvas = new OffscreenCanvas(width, height);
  const ctx = context(canvas);
  ctx.fillStyle = BACKGROUND_FILL;
  ctx.fillRect(0, 0, width, height);
  const scale = Math.max(width / image.width, height / image.height) * BACKGROUND_SCALE;
  const w = image.width * scale;
  const h = image.height * scale;
  ctx.filter = BACKGROUND_FILTER;
  ctx.drawImage(image, (width - w) / 2, (height - h) / 2, w, h);
  ctx.filter = "none";
  return canvas;
}

async function firstVideoCodec(width: number, height: number, fps: number): Promise<VideoEncoderConfig | null> {
  for (const codec of VIDEO_CODECS) {
    const config: VideoEncoderConfig = {
      codec,
      width,
      height,
      bitrate: VIDEO_BITRATE,
      framerate: fps,
      avc: { format: "avc" },
    };
    const { supported } = await VideoEncoder.isConfigSupported(config).catch(() => ({ supported: false }));
    if (supported) return config;
  }
  return null;
}

async function firstAudioCodec(): Promise<{ readonly config: AudioEncoderConfig; readonly track: AudioTrack } | null> {
  if (typeof AudioEncoder === "undefined") return null;
  for (const track of AUDIO_CODECS) {
    const config: AudioEncoderConfig = {
      codec: track.codec,
      sampleRate: AUDIO_RATE,
      numberOfChannels: AUDIO_CHANNELS,
      bitrate: AUDIO_BITRATE,
    };
    const { supported } = await AudioEncoder.isConfigSupported(config).catch(() => ({ supported: false }));
    if (supported) return { config, track };
  }
  return null;
}

/**
 * The music over the video's length at 48 kHz stereo: looped when shorter, faded in over min(1 s, a third of the
 * video) and out over the last 1.5 s.
 */
export async function renderMusic(music: Blob, duration: number): Promise<AudioBuffer> {
  const frames = Math.ceil(duration * AUDIO_RATE);
  const offline = new OfflineAudioContext(AUDIO_CHANNELS, frames, AUDIO_RATE);
  const decoded = await offline.decodeAudioData(await music.arrayBuffer());
  const player = offline.createBufferSource();
  player.buffer = decoded;
  player.loop = decoded.duration < duration;
  const gain = offline.createGain();
  const fadeIn = Math.min(1, duration / 3);
  const fadeOut = Math.max(fadeIn, duration - 1.5);
  gain.gain.setValueAtTime(0, 0);
  gain.gain.linearRampToValueAtTime(1, fadeIn);
  gain.gain.setValueAtTime(1, fadeOut);
  gain.gain.linearRampToValueAtTime(0, duration);
  player.connect(gain).connect(offline.destination);
  player.start(0);
  return offline.startRendering();
}

/** Frames out of the video encoder so far, and whoever waits for the next one. */
interface Output {
  encoded: number;
  wake: (() => void) | null;
}

interface Session {
  readonly canvases: readonly { readonly canvas: OffscreenCanvas; readonly ctx: Ctx }[];
  readonly background: OffscreenCanvas;
  /** The background with the card's shadow, per rectangle: a blurred shadow is too slow to draw every frame. */
  readonly backdrops: Map<string, OffscreenCanvas>;
  readonly muxer: Muxer<ArrayBufferTarget>;
  readonly video: VideoEncoder;
  readonly audio: AudioEncoder | null;
  readonly fps: number;
  readonly output: Output;
  frames: number;
  failure: unknown;
}

export class WebCodecsFlipWriter implements FlipVideoWriter {
  private session: Session | null = null;

  get supported(): boolean {
    return (
      typeof VideoEncoder !== "undefined" && typeof VideoFrame !== "undefined" && typeof OffscreenCanvas !== "undefined"
    );
  }

  async start({ size, fps, duration, background, music }: FlipVideoStart): Promise<{ readonly audio: boolean }> {
    this.cancel();
    const { width, height } = size;
    const videoConfig = await firstVideoCodec(width, height, fps);
    if (!videoConfig) throw new Error(NO_H264_MESSAGE);
    const sound = music ? await this.prepareMusic(music, duration) : null;

    const muxer = new Muxer({
      target: new ArrayBufferTarget(),
      video: { codec: "avc", width, height, frameRate: fps },
      ...(sound
        ? { audio: { codec: sound.codec.track.track, numberOfChannels: AUDIO_CHANNELS, sampleRate: AUDIO_RATE } }
        : {}),
      fastStart: "in-memory",
      firstTimestampBehavior: "offset",
    });
    const output: Output = { encoded: 0, wake: null };
    const wake = () => {
      const waiting = output.wake;
      output.wake = null;
      waiting?.();
    };
    const keep = (error: unknown) => {
      if (this.session && this.session.failure === null) this.session.failure = error;
      wake();
    };
    const video = new VideoEncoder({
      output: (chunk, meta) => {
        muxer.addVideoChunk(chunk, meta);
        output.encoded++;
        wake();
      },
      error: keep,
    });
    video.configure(videoConfig);
    let audio: AudioEncoder | null = null;
    if (sound) {
      audio = new AudioEncoder({ output: (chunk, meta) => muxer.addAudioChunk(chunk, meta), error: keep });
      audio.configure(sound.codec.config);
    }
    this.session = {
      canvases: Array.from({ length: FRAME_CANVASES }, () => {
        const canvas = new OffscreenCanvas(width, height);
        return { canvas, ctx: context(canvas) };
      }),
      background: backgroundOf(source(background), width, height),
      backdrops: new Map(),
      muxer,
      video,
      audio,
      fps,
      output,
      frames: 0,
      failure: null,
    };
    if (audio && sound) encodeAudio(audio, sound.buffer);
    return { audio: audio !== null };
  }

  async frame(frame: FlipFrame, rect: VideoRect, t: number): Promise<void> {
    const session = this.current();
    // The frame drawn last on this canvas must have left the encoder. Each frame comes out once: the encoder drops
    // frames only in "realtime" latency mode, which this writer does not ask for.
    while (session.output.encoded <= session.frames - FRAME_CANVASES) {
      await new Promise<void>((resolve) => (session.output.wake = resolve));
      if (this.session !== session) return;
      if (session.failure !== null) throw session.failure;
    }
    const { canvas, ctx } = session.canvases[session.frames % FRAME_CANVASES]!;
    const { video, fps } = session;
    ctx.drawImage(backdropFor(session, rect), 0, 0);
    if (frame.kind === "still") ctx.drawImage(source(frame.image), rect.x, rect.y, rect.w, rect.h);
    else drawTurn(ctx, frame, rect);

    const videoFrame = new VideoFrame(canvas, {
      timestamp: Math.round(t * 1_000_000),
      duration: Math.round(1_000_000 / fps),
      alpha: "discard",
    });
    try {
      video.encode(videoFrame, { keyFrame: session.frames % (fps * 2) === 0 });
    } finally {
      videoFrame.close();
    }
    session.frames++;
  }

  async finish(): Promise<Blob> {
    const session = this.current();
    await session.video.flush();
    await session.audio?.flush();
    if (session.failure !== null) throw session.failure;
    session.muxer.finalize();
    this.cancel();
    return new Blob([session.muxer.target.buffer], { type: "video/mp4" });
  }

  cancel(): void {
    const session = this.session;
    this.session = null;
    if (!session) return;
    session.output.wake?.();
    for (const encoder of [session.video, session.audio]) {
      if (encoder && encoder.state !== "closed") encoder.close();
    }
  }

  /** A music file that cannot be used leaves the video silent; the caller tells the user. */
  private async prepareMusic(music: Blob, duration: number) {
    if (music.size > MUSIC_MAX_BYTES) {
      console.warn(`Nhạc ${(music.size / 1_048_576).toFixed(1)} MB quá lớn, video không có tiếng.`);
      return null;
    }
    const codec = await firstAudioCodec();
    if (!codec) return null;
    try {
      return { codec, buffer: await renderMusic(music, duration) };
    } catch (error) {
      console.warn("Không đọc được nhạc, video không có tiếng.", error);
      return null;
    }
  }

  private current(): Session {
    const session = this.session;
    if (!session) throw new Error("Chưa bắt đầu video");
    if (session.failure !== null) throw session.failure;
    return session;
  }
}

/** The whole music in blocks of planar 32-bit float stereo, timestamps in microseconds. */
function encodeAudio(encoder: AudioEncoder, buffer: AudioBuffer): void {
  const left = buffer.getChannelData(0);
  const right = buffer.getChannelData(buffer.numberOfChannels > 1 ? 1 : 0);
  for (let offset = 0; offset < buffer.length; offset += AUDIO_BLOCK) {
    const count = Math.min(AUDIO_BLOCK, buffer.length - offset);
    const planes = new Float32Array(count * 2);
    planes.set(left.subarray(offset, offset + count), 0);
    planes.set(right.subarray(offset, offset + count), count);
    const data = new AudioData({
      format: "f32-planar",
      sampleRate: AUDIO_RATE,
      numberOfFrames: count,
      numberOfChannels: AUDIO_CHANNELS,
      timestamp: Math.round((offset * 1_000_000) / AUDIO_RATE),
      data: planes,
    });
    encoder.encode(data);
    data.close();
  }
}

function backdropFor(session: Session, rect: VideoRect): OffscreenCanvas {
  const key = `${rect.x} ${rect.y} ${rect.w} ${rect.h}`;
  let backdrop = session.backdrops.get(key);
  if (!backdrop) {
    const { width, height } = session.background;
    backdrop = new OffscreenCanvas(width, height);
    const ctx = context(backdrop);
    ctx.drawImage(session.background, 0, 0);
    drawSpreadShadow(ctx, rect);
    session.backdrops.set(key, backdrop);
  }
  return backdrop;
}

/** A black card under the spread, its shadow lifting it off the background. */
function drawSpreadShadow(ctx: Ctx, rect: VideoRect): void {
  ctx.save();
  ctx.shadowColor = "rgba(0, 0, 0, 0.5)";
  ctx.shadowBlur = rect.h * 0.05;
  ctx.shadowOffsetY = rect.h * 0.02;
  ctx.fillStyle = "#000000";
  ctx.fillRect(rect.x, rect.y, rect.w, rect.h);
  ctx.restore();
}

/**
 * The old spread's left page and the new spread's right page lie still; the turning page, squeezed to its width, is
 * the old right page folding onto the spine, then the new left page opening from it.
 */
function drawTurn(ctx: Ctx, frame: Extract<FlipFrame, { kind: "flip" }>, rect: VideoRect): void {
  const from = source(frame.from);
  const to = source(frame.to);
  const half = rect.w / 2;
  const spine = rect.x + half;
  ctx.drawImage(from, 0, 0, from.width / 2, from.height, rect.x, rect.y, half, rect.h);
  ctx.drawImage(to, to.width / 2, 0, to.width / 2, to.height, spine, rect.y, half, rect.h);

  const turning = Math.max(0.5, half * frame.width);
  const folding = frame.phase === "fold";
  const page = folding ? from : to;
  const left = folding ? spine : spine - turning;
  ctx.drawImage(page, folding ? page.width / 2 : 0, 0, page.width / 2, page.height, left, rect.y, turning, rect.h);

  // Its shadow falls beyond the outer edge, strongest while the page stands up.
  const band = half * 0.12;
  const edge = folding ? spine + turning : spine - turning;
  const outer = folding ? edge + band : edge - band;
  const gradient = ctx.createLinearGradient(edge, 0, outer, 0);
  gradient.addColorStop(0, `rgba(0, 0, 0, ${0.35 * (1 - frame.width)})`);
  gradient.addColorStop(1, "rgba(0, 0, 0, 0)");
  ctx.fillStyle = gradient;
  ctx.fillRect(Math.min(edge, outer), rect.y, band, rect.h);

  ctx.fillStyle = `rgba(0, 0, 0, ${frame.shade})`;
  ctx.fillRect(left, rect.y, turning, rect.h);
}
