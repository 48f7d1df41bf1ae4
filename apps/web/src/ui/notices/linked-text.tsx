import { linkifyParts } from "@quilmora/domain";

/** A plain text whose safe web addresses are links opening in a new window, with no opener and no referrer. */
export function LinkedText({ text }: { text: string }) {
  return (
    <>
      {linkifyParts(text).map((part, index) =>
        part.kind === "link" ? (
          <a key={index} href={part.value} target="_blank" rel="noopener noreferrer">
            {part.value}
          </a>
        ) : (
          <span key={index}>{part.value}</span>
        ),
      )}
    </>
  );
}
