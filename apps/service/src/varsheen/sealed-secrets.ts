import { createCipheriv, createDecipheriv, hkdfSync, randomBytes } from "node:crypto";

const IV_BYTES = 12;
const TAG_BYTES = 16;

/**
 * Seals secrets that must be stored yet never read back by anyone holding the database alone (the partner's tokens
 * and the PKCE verifier): AES-256-GCM under a key derived from the service's secret key, which lives beside the
 * database and not in it. The bound context (the account) keeps a sealed value from being moved to another row.
 */
export class SecretSealer {
  private readonly key: Buffer;

  constructor(serviceKey: Buffer, purpose: string) {
    this.key = Buffer.from(hkdfSync("sha256", serviceKey, Buffer.alloc(0), `quilmora ${purpose}`, 32));
  }

  seal(secret: string, context: string): Buffer {
    const iv = randomBytes(IV_BYTES);
    const cipher = createCipheriv("aes-256-gcm", this.key, iv);
    cipher.setAAD(Buffer.from(context));
    const body = Buffer.concat([cipher.update(secret, "utf8"), cipher.final()]);
    return Buffer.concat([iv, cipher.getAuthTag(), body]);
  }

  /** The secret, or undefined when the sealed bytes were not made by this key for this context. */
  open(sealed: Buffer, context: string): string | undefined {
    if (sealed.length < IV_BYTES + TAG_BYTES) return undefined;
    try {
      const decipher = createDecipheriv("aes-256-gcm", this.key, sealed.subarray(0, IV_BYTES));
      decipher.setAAD(Buffer.from(context));
      decipher.setAuthTag(sealed.subarray(IV_BYTES, IV_BYTES + TAG_BYTES));
      return Buffer.concat([decipher.update(sealed.subarray(IV_BYTES + TAG_BYTES)), decipher.final()]).toString("utf8");
    } catch {
      return undefined;
    }
  }
}
