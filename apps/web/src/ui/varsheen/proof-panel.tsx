import {
  checkVarsheenProof,
  saveVarsheenProof,
  toAppError,
  type AppError,
  type ProofOutput,
  type VarsheenStatus,
} from "@quilmora/application";
import {
  agentPathMatches,
  applyReviewReply,
  joinAgentPath,
  linkProofAlbum,
  nextProofRound,
  parseAgentPath,
  proofFolderName,
  setVarsheenProof,
  varsheenCreateUrl,
  type Album,
  type VarsheenAlbum,
} from "@quilmora/domain";
import { fmtDate, t } from "@quilmora/i18n";
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { useServices } from "../app-context";
import type { StudioBrandState } from "../brand/use-studio-brand";
import { appError, ErrorNote } from "../error-note";
import { OpenVarsheenIcon, VarsheenSaveIcon } from "../kit/icons";
import { ConnectVarsheenButton, Note, useHerePath } from "./connect";
import { useOnWindowReturn } from "./window-return";
import "./varsheen.css";

const PATH_EXAMPLE = "D:\\Varsheen";

export interface AgentFolderStatus {
  readonly name: string;
  readonly permission: string;
}

/** Why the pasted path cannot be used, or null. An empty field is fine: the user picks the folder on the site. */
export function agentPathProblem(text: string, folder: AgentFolderStatus | null): string | null {
  if (text.trim() === "") return null;
  const parsed = parseAgentPath(text);
  if (parsed === null) {
    return t("Đường dẫn chưa đúng. Đường dẫn đầy đủ bắt đầu bằng tên ổ đĩa, ví dụ {example}.", {
      example: PATH_EXAMPLE,
    });
  }
  if (folder && !agentPathMatches(parsed, folder.name)) {
    return t('Đường dẫn này không kết thúc bằng thư mục "{name}" bạn đã chọn.', { name: folder.name });
  }
  return null;
}

export interface VarsheenAgentFolderProps {
  readonly folder: AgentFolderStatus | null;
  readonly pathText: string;
  readonly onPick: () => void;
  readonly onPathChange: (text: string) => void;
  readonly onPathCommit: () => void;
}

/** The folder the partner's desktop agent watches, and its full path for the creation page. */
export function VarsheenAgentFolder({
  folder,
  pathText,
  onPick,
  onPathChange,
  onPathCommit,
}: VarsheenAgentFolderProps) {
  const field = useId();
  const problem = agentPathProblem(pathText, folder);
  return (
    <div className="varsheen-agent-folder">
      <div className="varsheen-agent-row">
        <span>{folder ? folder.name : t("Chưa chọn thư mục Varsheen Agent")}</span>
        <button type="button" className="btn btn-small" onClick={onPick}>
          {folder ? t("Đổi thư mục") : t("Chọn thư mục")}
        </button>
      </div>
      {folder ? (
        <>
          <label htmlFor={field}>{t("Đường dẫn thư mục này")}</label>
          <input
            id={field}
            className="input"
            placeholder={PATH_EXAMPLE}
            spellCheck={false}
            autoComplete="off"
            value={pathText}
            onChange={(event) => onPathChange(event.target.value)}
            onBlur={onPathCommit}
          />
          {problem ? (
            <p className="varsheen-path-problem" role="alert">
              {problem}
            </p>
          ) : (
            <p className="hint">
              {t(
                'Để Varsheen điền sẵn thư mục. Trong File Explorer, bấm chuột phải vào thư mục, chọn "Sao chép đường dẫn" rồi dán vào đây. Bỏ trống thì bạn tự chọn thư mục trên Varsheen.',
              )}
            </p>
          )}
        </>
      ) : null}
    </div>
  );
}

type SaveRun =
  | { readonly kind: "idle" }
  | { readonly kind: "saving"; readonly done: number; readonly total: number }
  | { readonly kind: "zipped"; readonly file: string }
  | { readonly kind: "error"; readonly error: AppError };

type Ask =
  | { readonly kind: "idle" }
  | { readonly kind: "asking" }
  | { readonly kind: "choose"; readonly choices: readonly VarsheenAlbum[] }
  | { readonly kind: "said"; readonly text: string; readonly tone: "ok" | "info" | "warn" };

export interface VarsheenProofPanelProps {
  readonly album: Album;
  readonly brand: StudioBrandState;
  /** Applies a pure album edit. */
  readonly mutate: (edit: (album: Album) => Album) => void;
}

/** Spread images for the client to heart and comment on the partner service, and reading those back. */
export function VarsheenProofPanel({ album, brand, mutate }: VarsheenProofPanelProps) {
  const { varsheen, varsheenAgent, exportDeps, reviewImageBlob, metrics, clock } = useServices();
  const { folder, path } = varsheenAgent;
  const here = useHerePath().split("?")[0]!;
  const [status, setStatus] = useState<VarsheenStatus | null>(null);
  const [folderStatus, setFolderStatus] = useState<AgentFolderStatus | null>(null);
  const [pathText, setPathText] = useState(() => path.load() ?? "");
  const [run, setRun] = useState<SaveRun>({ kind: "idle" });
  const [ask, setAsk] = useState<Ask>({ kind: "idle" });
  const stopper = useRef<AbortController | null>(null);
  const live = useRef(true);
  const selectId = useId();
  const [chosen, setChosen] = useState("");

  const readStatus = useCallback(() => {
    void varsheen
      .status()
      .catch(() => null)
      .then((next) => live.current && setStatus(next));
  }, [varsheen]);

  useEffect(() => {
    live.current = true;
    readStatus();
    if (folder.supported()) {
      void Promise.resolve(folder.status())
        .catch(() => null)
        .then((next) => live.current && setFolderStatus(next));
    }
    return () => {
      live.current = false;
      // Leaving the panel stops a running save.
      stopper.current?.abort();
    };
  }, [readStatus, folder]);
  useOnWindowReturn(status !== null && !status.connected, readStatus);

  const proof = album.varsheenProof;
  if (!status?.enabled || !(album.varsheen || status.connected || proof)) return null;

  const show = (next: SaveRun) => live.current && setRun(next);

  const pick = async (): Promise<AgentFolderStatus | null> => {
    const name = await folder.pick();
    if (name === null) return null;
    const next = await folder.status();
    if (live.current) {
      setFolderStatus(next);
      const stored = path.load();
      if (stored) setPathText(stored);
    }
    return next;
  };

  const save = async () => {
    let output: ProofOutput;
    let typedPath = pathText;
    if (folder.supported()) {
      // The chooser and the permission question must run within the click, before anything is awaited elsewhere.
      let current = folderStatus;
      if (!current) {
        current = await pick();
        // The shell knows the chosen folder's real path and has stored it by now.
        typedPath = path.load() ?? typedPath;
      }
      if (!current) return;
      if (current.permission !== "granted" && !(await folder.allow())) {
        show({ kind: "error", error: appError("QMR-213", t("chưa được phép ghi vào thư mục")) });
        return;
      }
      output = { kind: "folder", folder };
    } else {
      output = { kind: "zip", zip: exportDeps.zip() };
    }
    const round = nextProofRound(album);
    const name = proofFolderName(album.name, round, t("Duyệt album – {name}"), t("bản"));
    const parsed = parseAgentPath(typedPath);
    const stop = new AbortController();
    stopper.current = stop;
    const total = album.spreads.length;
    show({ kind: "saving", done: 0, total });
    try {
      const result = await saveVarsheenProof(
        { rasterizer: exportDeps.rasterizer, encode: reviewImageBlob },
        output,
        album,
        {
          name,
          round,
          pageWord: t("Trang"),
          path: parsed === null ? null : joinAgentPath(parsed, name),
          watermark: brand.watermark("review"),
          signal: stop.signal,
          onProgress: (done, count) => show({ kind: "saving", done, total: count }),
          now: clock.now(),
        },
      );
      if (!result.ok) {
        if (result.reason === "write_failed") {
          show({ kind: "error", error: appError("QMR-213", t("mặt {n}", { n: result.page + 1 })) });
        } else {
          show({ kind: "idle" });
        }
        return;
      }
      let zipped: string | null = null;
      if (output.kind === "zip") {
        zipped = `${name}.zip`;
        await exportDeps.saver.save(zipped, await output.zip.finish(), "application/zip");
      }
      mutate((current) => setVarsheenProof(current, result.proof));
      metrics.track("export_done", { goal: "varsheen", format: output.kind === "zip" ? "zip" : "jpg" });
      show(zipped ? { kind: "zipped", file: zipped } : { kind: "idle" });
    } catch (failure) {
      const error = toAppError(failure, "QMR-213", t("Duyệt trên Varsheen"));
      console.error(`[${error.code}]`, error.message);
      show({ kind: "error", error });
    } finally {
      if (stopper.current === stop) stopper.current = null;
    }
  };

  const feedback = async (albumId?: string) => {
    setAsk({ kind: "asking" });
    const result = await checkVarsheenProof(varsheen, album, albumId).catch(() => null);
    if (!live.current) return;
    if (result === null) {
      setAsk({ kind: "said", tone: "warn", text: t("Chưa hỏi được Varsheen. Thử lại sau ít phút.") });
      return;
    }
    if (!result.ok) {
      switch (result.reason) {
        case "choose":
          setChosen(result.choices[0]?.id ?? "");
          setAsk({ kind: "choose", choices: result.choices });
          return;
        case "wrong_album":
          setAsk({ kind: "said", tone: "warn", text: t("Album này không có ảnh các mặt đã lưu. Chọn album khác.") });
          return;
        case "not_connected":
          setAsk({ kind: "idle" });
          readStatus();
          return;
        default:
          setAsk({ kind: "said", tone: "warn", text: t("Chưa hỏi được Varsheen. Thử lại sau ít phút.") });
          return;
      }
    }
    const now = clock.now();
    const reply = result.reply;
    mutate((current) => {
      const linked = linkProofAlbum(current, result.varsheenAlbumId, now);
      return reply ? applyReviewReply(linked, reply, now) : linked;
    });
    if (!reply) {
      setAsk({ kind: "said", tone: "info", text: t("Khách chưa thả tim hay bình luận mặt nào.") });
      return;
    }
    const toFix = reply.items.filter((item) => item.note.trim() !== "").length;
    setAsk({
      kind: "said",
      tone: "ok",
      text:
        toFix > 0
          ? t("Đã lấy góp ý về album: {n} mặt cần sửa. Mở trình sửa để xem từng góp ý.", { n: toFix })
          : t("Khách đã thả tim {n} mặt, chưa có mặt cần sửa.", { n: reply.items.length }),
    });
  };

  const saving = run.kind === "saving";
  return (
    <section className="card varsheen-proof" aria-labelledby="varsheen-proof-title">
      <h2 id="varsheen-proof-title">{t("Duyệt trên Varsheen")}</h2>
      <p className="muted">
        {t(
          "Khách xem từng mặt trên Varsheen: thả tim mặt ưng ý, bình luận mặt cần sửa. Ảnh các mặt lưu vào thư mục Varsheen Agent trên máy bạn, chỉ lên Varsheen khi bạn tạo album từ thư mục đó.",
        )}
      </p>
      {folder.supported() ? (
        <VarsheenAgentFolder
          folder={folderStatus}
          pathText={pathText}
          onPick={() => void pick()}
          onPathChange={setPathText}
          onPathCommit={() => {
            if (pathText.trim() === "") path.save(null);
            else {
              const parsed = parseAgentPath(pathText);
              if (parsed !== null) path.save(parsed);
            }
          }}
        />
      ) : (
        <p className="hint">
          {t(
            "Trình duyệt này chưa ghi thẳng vào thư mục được: Quilmora tải về một file zip, bạn giải nén vào thư mục Varsheen Agent. Dùng Chrome hoặc Edge để Quilmora ghi thẳng.",
          )}
        </p>
      )}
      <button
        type="button"
        className={proof ? "btn" : "btn btn-primary"}
        disabled={saving || album.spreads.length === 0}
        onClick={() => void save()}
      >
        <VarsheenSaveIcon aria-hidden="true" size={18} className="ic" />
        {proof ? t("Lưu bản mới cho khách duyệt") : t("Lưu ảnh các mặt cho khách duyệt")}
      </button>
      {proof ? (
        <p className="hint">
          {t("Bản mới lưu vào thư mục mới. Bạn tạo album Varsheen mới và gửi link mới cho khách.")}
        </p>
      ) : null}
      {run.kind === "saving" ? (
        <div className="review-progress" role="status">
          <span>
            {t("Đang lưu mặt {done} trên {total}", { done: Math.min(run.done + 1, run.total), total: run.total })}
          </span>
          <progress max={run.total} value={run.done} />
          <button type="button" className="btn btn-small" onClick={() => stopper.current?.abort()}>
            {t("Dừng")}
          </button>
        </div>
      ) : null}
      {run.kind === "zipped" ? (
        <Note tone="ok" role="status">
          {t('Đã lưu "{file}" vào thư mục Tải về. Giải nén vào thư mục Varsheen Agent rồi mở Varsheen.', {
            file: run.file,
          })}
        </Note>
      ) : null}
      {run.kind === "error" ? (
        <ErrorNote
          error={run.error}
          action={
            <button type="button" className="btn btn-small" onClick={() => void save()}>
              {t("Thử lại")}
            </button>
          }
        />
      ) : null}
      {proof ? (
        <div className="varsheen-proof-saved">
          <p>
            {proof.name} · {t("{n} mặt, lưu lúc {date}", { n: proof.pages.length, date: fmtDate(proof.savedAt) })}
          </p>
          {status.createUrl ? (
            <a
              className="btn btn-small"
              href={varsheenCreateUrl(status.createUrl, proof.path, proof.name)}
              target="_blank"
              rel="noopener noreferrer"
            >
              <OpenVarsheenIcon aria-hidden="true" size={16} className="ic" />
              {t("Mở Varsheen để tạo album")}
            </a>
          ) : null}
          <p className="hint">
            {proof.path
              ? t("Trên Varsheen, kiểm tên và thư mục rồi bấm Tạo. Gửi link album cho khách như mọi album.")
              : t(
                  'Trên Varsheen, chọn thư mục "{name}" trong thư mục Varsheen Agent rồi bấm Tạo. Gửi link album cho khách như mọi album.',
                  { name: proof.name },
                )}
          </p>
          {status.connected ? (
            <button type="button" className="btn" disabled={ask.kind === "asking"} onClick={() => void feedback()}>
              {t("Lấy góp ý về album")}
            </button>
          ) : (
            <div className="varsheen-proof-connect">
              <p className="muted">{t("Kết nối Varsheen để Quilmora đọc tim và bình luận của khách.")}</p>
              <ConnectVarsheenButton returnTo={`${here}?muc=duyet`} />
            </div>
          )}
          {ask.kind === "choose" ? (
            ask.choices.length > 0 ? (
              <div className="varsheen-proof-choose">
                <label htmlFor={selectId}>
                  {t('Chưa thấy album "{name}" trên Varsheen. Chọn album bạn vừa tạo:', { name: proof.name })}
                </label>
                <select
                  id={selectId}
                  className="input"
                  value={chosen}
                  onChange={(event) => setChosen(event.target.value)}
                >
                  {ask.choices.map((choice) => (
                    <option key={choice.id} value={choice.id}>
                      {(choice.name || choice.id) +
                        (choice.createdAt === null ? "" : ` · ${fmtDate(choice.createdAt)}`)}
                    </option>
                  ))}
                </select>
                <button type="button" className="btn btn-small" onClick={() => void feedback(chosen)}>
                  {t("Lấy góp ý từ album này")}
                </button>
              </div>
            ) : (
              <Note tone="info" role="status">
                {t('Chưa thấy album "{name}" trên Varsheen. Mở Varsheen để tạo album từ thư mục vừa lưu.', {
                  name: proof.name,
                })}
              </Note>
            )
          ) : null}
          {ask.kind === "said" ? (
            <Note tone={ask.tone} role="status" onClose={() => setAsk({ kind: "idle" })}>
              {ask.text}
            </Note>
          ) : null}
        </div>
      ) : null}
    </section>
  );
}
